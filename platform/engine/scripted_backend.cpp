// The scripted decorator's input.
#include "platform/engine/scripted_backend.hpp"

namespace qlx::engine {

void ScriptedBackend::PollInput(Input& input) {
  // The window still needs its events handled (it must keep answering the window system), but
  // what the player does in it must not mix with the script.
  Input player;
  inner_.PollInput(player);
  for (const KeyPress& press : keys_)
    input.PressKey(press.key, press.shift, press.alt);
  keys_.clear();
  for (const PointerEvent& event : pointer_)
    input.Pointer(event);
  pointer_.clear();
}

}  // namespace qlx::engine
