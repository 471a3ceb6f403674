#include "platform/headless/headless_backend.hpp"

#include <algorithm>

#include "platform/engine/scene_object.hpp"
#include "platform/engine/widgets.hpp"

namespace qlx::headless {

void HeadlessBackend::PollInput(engine::Input& input) {
  for (engine::KeyCode key : queued_)
    input.PressKey(key);
  queued_.clear();
  for (engine::CanvasPoint at : queued_taps_)
    input.Tap(at);
  queued_taps_.clear();
}

void HeadlessBackend::Draw(engine::SceneObject&) {
  ++frames_drawn_;
}

void HeadlessBackend::PlaySound(const engine::AudioSource& source) {
  if (std::find(playing_.begin(), playing_.end(), source.gameObject().name()) == playing_.end()) {
    playing_.push_back(source.gameObject().name());
  }
}

void HeadlessBackend::StopSound(const engine::AudioSource& source) {
  std::erase(playing_, source.gameObject().name());
}

// No browser here: the application keeps every address for the automation dump.
void HeadlessBackend::OpenURL(const std::string&) {}

}  // namespace qlx::headless
