// The delayed exit.
#include "screens/delayed_exit.hpp"

#include "platform/engine/engine.hpp"

namespace qlx {

engine::Routine ExitScript::DelaySceneLoad() {
  std::chrono::microseconds length{0};
  if (Clicker != nullptr) {
    Clicker->Play();
    if (Clicker->clip) length = Clicker->clip->length;
  }
  co_await engine::WaitForSeconds{length};
  engine().application().Quit();
}

}  // namespace qlx
