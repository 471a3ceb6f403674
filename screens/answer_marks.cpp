// The reveal's marks.
#include "screens/answer_marks.hpp"

namespace qlx {

void AnswerMarks::LateUpdate() {
  for (const Answer& a : answers) {
    if (a.image == nullptr) continue;
    const engine::Color& color = a.image->color;
    const bool right = color == engine::kGreen;
    const bool wrong = color == engine::kRed;
    const bool picked = a.toggle != nullptr && a.toggle->isOn && (right || wrong);
    if (a.mark != nullptr) {
      a.mark->text = right ? "\u2713" : (wrong && picked ? "\u2717" : "");
      a.mark->color = wrong ? engine::kWhite : captionColor;
    }
    if (a.reveal != nullptr) a.reveal->SetActive(right || wrong);
    if (a.outline != nullptr) a.outline->SetActive(picked);
    if (a.caption != nullptr) a.caption->color = wrong ? engine::kWhite : captionColor;
  }
}

}  // namespace qlx
