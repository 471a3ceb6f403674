// Keys and taps of the current frame.
#pragma once

#include <algorithm>
#include <vector>

namespace qlx::engine {

enum class KeyCode { Escape = 27 };  // the desktop's Escape is the phone's back key

// A point on the canvas: units of the reference resolution, from its centre, y upwards.
struct CanvasPoint {
  float x = 0, y = 0;
};

// Keys that went down and taps made in the current frame. The back end fills it at the start
// of each frame; the engine hands the taps to the buttons under them.
class Input {
 public:
  void BeginFrame() {
    down_.clear();
    taps_.clear();
  }
  void PressKey(KeyCode key) { down_.push_back(key); }
  void Tap(CanvasPoint at) { taps_.push_back(at); }
  const std::vector<CanvasPoint>& taps() const { return taps_; }
  bool GetKeyDown(KeyCode key) const {
    return std::find(down_.begin(), down_.end(), key) != down_.end();
  }

 private:
  std::vector<KeyCode> down_;
  std::vector<CanvasPoint> taps_;
};

}  // namespace qlx::engine
