#include "screens/delayed_exit.hpp"

#include "platform/engine/engine.hpp"

namespace qlx {

engine::Routine ExitScript::DelaySceneLoad() {
  float length = 0.0f;
  if (Clicker != nullptr) {
    Clicker->Play();
    if (Clicker->clip) length = Clicker->clip->length_seconds;
  }
  co_await engine::WaitForSeconds{length};
  engine().application().Quit();
}

}  // namespace qlx
