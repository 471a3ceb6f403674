// The interface language: one value for the whole program.
#pragma once

#include "platform/engine/scene_object.hpp"

namespace qlx {

// The languages the game speaks. A new one needs a value here and its texts in
// state/language_texts.cpp.
enum class Language { English, Turkish };

// The interface language. The game's own view of it is the flag LangTR (Turkish or not); the
// texts are looked up by the Language value.
class TriggerScript : public engine::Component {
 public:
  static Language language() { return current; }
  static void SetLanguage(Language value) { current = value; }

  static bool LangTR() { return current == Language::Turkish; }
  static void LangTR(bool value) { current = value ? Language::Turkish : Language::English; }
  static void Reset() { current = Language::English; }

 private:
  static inline Language current = Language::English;
};

}  // namespace qlx
