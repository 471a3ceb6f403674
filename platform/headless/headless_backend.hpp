#pragma once

#include <string>
#include <vector>

#include "platform/engine/backend.hpp"
#include "platform/engine/input.hpp"

namespace qlx::headless {

// The back end without window or sound. Time moves only when the caller advances it, and keys
// go down when the caller says, so that a run is the same every time. It is also the reference
// for what every back end provides.
class HeadlessBackend final : public engine::Backend {
 public:
  engine::Micros Now() override { return now_; }
  ScreenSize Screen() const override { return screen_; }
  void SetScreen(int width, int height) { screen_ = {width, height}; }
  void PollInput(engine::Input& input) override;
  void Draw(engine::SceneObject& root) override;
  void PlaySound(const engine::AudioSource& source) override;
  void StopSound(const engine::AudioSource& source) override;
  void OpenURL(const std::string& url) override;

  void Advance(engine::Micros micros) { now_ += micros; }
  // The key goes down in the next frame.
  void QueueKey(engine::KeyCode key) { queued_.push_back(key); }
  // A tap at this canvas point in the next frame, as a finger or mouse would give it.
  void QueueTap(engine::CanvasPoint at) { queued_taps_.push_back(at); }

  int framesDrawn() const { return frames_drawn_; }
  // Clips playing now, by object name; a started clip counts as playing until stopped.
  const std::vector<std::string>& playing() const { return playing_; }

 private:
  engine::Micros now_ = 0;
  ScreenSize screen_{1280, 720};
  std::vector<engine::KeyCode> queued_;
  std::vector<engine::CanvasPoint> queued_taps_;
  std::vector<std::string> playing_;
  int frames_drawn_ = 0;
};

}  // namespace qlx::headless
