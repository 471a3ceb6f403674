// The exit control that quits once its click has played.
#pragma once

#include "platform/engine/widgets.hpp"

namespace qlx {

// The exit control: a click, and the game quits when the click has played to its end.
class ExitScript : public engine::Component {
 public:
  engine::AudioSource* Clicker = nullptr;  // its clip also sets the wait

  void Cik() { StartCoroutine(DelaySceneLoad()); }

 private:
  engine::Routine DelaySceneLoad();
};

}  // namespace qlx
