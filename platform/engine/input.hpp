// Keys and pointer events of the current frame.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx::engine {

// The keys the game knows. Escape is 27, as the engine reports the phone's back key.
enum class KeyCode {
  Escape = 27,
  Return = 13,
  Space = 32,
  Tab = 9,
  Up = 1000,
  Down,
  Left,
  Right,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  A,
  B,
  C,
  D,
  F11,
};

// The key a script names ("back", "return", "1", "a", "f11"…); nothing for an unknown name.
std::optional<KeyCode> KeyByName(std::string_view name);

struct KeyPress {
  KeyCode key;
  bool shift = false;
  bool alt = false;
};

// A point on the canvas: units of the reference resolution, from its centre, y upwards.
struct CanvasPoint {
  float x = 0, y = 0;
};

// What a finger or the mouse did: it went down, came up, or moved (with the mouse only).
struct PointerEvent {
  enum class Kind { Down, Up, Move } kind;
  CanvasPoint at;
};

// Keys that went down and pointer events of the current frame. The back end fills it at the
// start of each frame; the engine hands the pointer to the buttons under it. A component that
// acts on a key may consume it, so that one behind it does not act on it too.
class Input {
 public:
  void BeginFrame() {
    down_.clear();
    pointer_.clear();
  }
  void PressKey(KeyCode key, bool shift = false, bool alt = false) {
    down_.push_back({key, shift, alt});
  }
  // A tap: down and up at the same point.
  void Tap(CanvasPoint at) {
    pointer_.push_back({PointerEvent::Kind::Down, at});
    pointer_.push_back({PointerEvent::Kind::Up, at});
  }
  void Pointer(PointerEvent event) { pointer_.push_back(event); }

  const std::vector<PointerEvent>& pointer() const { return pointer_; }
  const std::vector<KeyPress>& keys() const { return down_; }
  bool GetKeyDown(KeyCode key) const { return Find(key) != nullptr; }
  const KeyPress* Find(KeyCode key) const {
    const auto found =
        std::find_if(down_.begin(), down_.end(), [key](const KeyPress& k) { return k.key == key; });
    return found == down_.end() ? nullptr : &*found;
  }
  void Consume(KeyCode key) {
    std::erase_if(down_, [key](const KeyPress& k) { return k.key == key; });
  }
  // Everything of this frame is dropped: input that came while the game could not act on it.
  void Drop() { BeginFrame(); }

 private:
  std::vector<KeyPress> down_;
  std::vector<PointerEvent> pointer_;
};

}  // namespace qlx::engine
