#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace qlx::engine {

// A picture that a back end can draw. The name is the file name without its extension.
struct Picture {
  std::string name;
  std::filesystem::path path;
  int width = 0;
  int height = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

// A sound clip. Its length is read from the file when it is loaded, so that waits on a clip's
// end work the same with and without a sound device.
struct AudioClip {
  std::string name;
  std::filesystem::path path;
  float length_seconds = 0.0f;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace qlx::engine
