#pragma once

#include <string>

#include "platform/engine/time.hpp"

namespace qlx::engine {

class AudioSource;
class Input;
class SceneObject;

// Everything a back end provides beneath the engine. The headless back end is the reference:
// a new back end starts from it.
class Backend {
 public:
  virtual ~Backend() = default;

  // The engine time of the frame about to run. It never goes backwards; components never read
  // a clock of their own.
  virtual Micros Now() = 0;
  // The screen (window) size in pixels.
  struct ScreenSize {
    int width = 0, height = 0;
  };
  virtual ScreenSize Screen() const = 0;
  // Hands this frame's key presses to the input state.
  virtual void PollInput(Input& input) = 0;
  // Draws the scene as it stands after this frame's updates and routines.
  virtual void Draw(SceneObject& root) = 0;
  virtual void PlaySound(const AudioSource& source) = 0;
  virtual void StopSound(const AudioSource& source) = 0;
  // Hands an address to the platform (browser, store app). Failing is the platform's business.
  virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace qlx::engine
