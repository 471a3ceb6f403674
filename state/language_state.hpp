#pragma once

#include "platform/engine/scene_object.hpp"

namespace qlx {

// The interface language: true shows texts and questions in Turkish, false in English.
class TriggerScript : public engine::Component {
 public:
  static bool LangTR() { return IsLangTR; }
  static void LangTR(bool value) { IsLangTR = value; }
  static void Reset() { IsLangTR = false; }

 private:
  static inline bool IsLangTR = false;
};

}  // namespace qlx
