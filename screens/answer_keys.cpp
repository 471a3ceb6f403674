// The answer keys.
#include "screens/answer_keys.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/layout.hpp"

namespace qlx {

void AnswerKeys::Update() {
  using engine::KeyCode;
  static constexpr std::array<std::pair<KeyCode, KeyCode>, 4> kKeys = {{
      {KeyCode::Digit1, KeyCode::A},
      {KeyCode::Digit2, KeyCode::B},
      {KeyCode::Digit3, KeyCode::C},
      {KeyCode::Digit4, KeyCode::D},
  }};
  engine::Input& input = engine().input();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const auto [digit, letter] = kKeys[i];
    if (!input.GetKeyDown(digit) && !input.GetKeyDown(letter)) continue;
    input.Consume(digit);
    input.Consume(letter);
    if (answers[i] != nullptr) engine::TapAtCentre(engine().root(), *answers[i]);
  }
}

}  // namespace qlx
