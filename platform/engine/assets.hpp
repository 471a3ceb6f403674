// Pictures and sound clips as the engine knows them: names, asset paths and sizes; the back
// end loads what it draws and plays.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace qlx::engine {

// A picture that a back end can draw. The name is the file name without its extension; the
// asset is its path among the shipped data ("Images/QImages/00_key_c.png").
struct Picture {
  std::string name;
  std::string asset;
  int width = 0;
  int height = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

// A sound clip. Its length is read from the file when it is loaded, so that waits on a clip's
// end work the same with and without a sound device.
struct AudioClip {
  std::string name;
  std::string asset;
  std::chrono::microseconds length{0};
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace qlx::engine
