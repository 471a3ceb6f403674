// The scripted decorator's input.
#include "platform/engine/scripted_backend.hpp"

namespace qlx::engine {

void ScriptedBackend::PollInput(Input& input) {
  // The window still needs its events handled (it must keep answering the window system), but
  // what the player does in it must not mix with the script.
  Input player;
  inner_.PollInput(player);
  for (KeyCode key : keys_)
    input.PressKey(key);
  keys_.clear();
  for (CanvasPoint at : taps_)
    input.Tap(at);
  taps_.clear();
}

}  // namespace qlx::engine
