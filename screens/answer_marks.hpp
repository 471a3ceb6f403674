// What the reveal shows besides its colours: the player's pick and the right answer marked.
#pragma once

#include <array>

#include "platform/engine/widgets.hpp"

namespace qlx {

// Marks the reveal so that it reads without colour: the right answer carries a ✓, the player's
// pick an outline and, when it was wrong, a ✗. The captions turn white on the red answers, which
// a red-blind eye sees near black. It reads the answers' colours and toggles as the reveal left
// them (after the frame's routines), and marks nothing while every answer is white.
class AnswerMarks : public engine::Component {
 public:
  struct Answer {
    engine::Image* image = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Text* caption = nullptr;
    engine::Text* mark = nullptr;
    engine::SceneObject* outline = nullptr;
    engine::SceneObject* reveal = nullptr;  // holds the mark and the outline; shown when revealed
  };
  std::array<Answer, 4> answers{};
  engine::Color captionColor{0.05f, 0.05f, 0.1f, 1};  // on white and green

  void LateUpdate() override;
};

}  // namespace qlx
