#pragma once

#include <algorithm>
#include <vector>

namespace qlx::engine {

enum class KeyCode { Escape = 27 };  // the desktop's Escape is the phone's back key

// Keys that went down in the current frame. The back end fills it at the start of each frame.
class Input {
 public:
  void BeginFrame() { down_.clear(); }
  void PressKey(KeyCode key) { down_.push_back(key); }
  bool GetKeyDown(KeyCode key) const {
    return std::find(down_.begin(), down_.end(), key) != down_.end();
  }

 private:
  std::vector<KeyCode> down_;
};

}  // namespace qlx::engine
