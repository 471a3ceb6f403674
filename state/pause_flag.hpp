// The pause flag, which the screen flow sets and the question draw reads.
#pragma once

namespace qlx {

// The pause flag. The screen flow owns it (its component derives from this class, so the flag
// reads as UIScript::Paused()); it lives here because the question draw reads it too, and the
// quiz must not depend on the screens.
class PauseFlag {
 public:
  static bool Paused() { return paused; }
  static void Paused(bool value) { paused = value; }
  static void Reset() { paused = false; }

 private:
  static inline bool paused = false;
};

}  // namespace qlx
