// The keyboard's answers: 1 to 4 and A to D press the four answers.
#pragma once

#include <array>

#include "platform/engine/widgets.hpp"

namespace qlx {

// 1–4 (the keypad's too) and A–D press the answer buttons A to D, as a tap at each one's
// centre would: nothing happens when they are hidden, locked or covered.
class AnswerKeys : public engine::Component {
 public:
  std::array<engine::Button*, 4> answers{};

  void Update() override;
};

}  // namespace qlx
