// A short message over the game: what happened outside it (a link opened, a text copied).
#pragma once

#include <chrono>
#include <string>

#include "platform/engine/widgets.hpp"

namespace qlx {

// Shows a message for a few seconds at the bottom of the screen, over everything, then hides
// it; a new message replaces the one showing.
class Toast : public engine::Component {
 public:
  engine::SceneObject* box = nullptr;
  engine::Text* label = nullptr;
  std::chrono::microseconds length{2'500'000};

  void Show(const std::string& message);

 private:
  engine::Routine HideLater();
  engine::RoutineHandle hiding_;
};

}  // namespace qlx
