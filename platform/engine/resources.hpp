#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/assets.hpp"

namespace qlx::engine {

// The game's shipped data, found under one root folder. Paths are written without extension,
// as resources are named: the text "Data/qlxdata" is the file Data/qlxdata.txt.
class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // The text resource as UTF-8 (see DecodeUtf8); nothing when it does not exist.
  std::optional<std::string> LoadText(const std::string& path) const;

  // Every PNG picture of the folder, in file-name order: a picture's position is its index.
  // A missing folder gives none.
  std::vector<PictureRef> LoadPictures(const std::string& folder) const;

  // A WAV clip ("Audio/click" is Audio/click.wav); nothing when it is missing or unreadable.
  AudioClipRef LoadClip(const std::string& path) const;

 private:
  std::filesystem::path root_;
};

// Width and height from a PNG file's header; nothing when it is not a PNG.
std::optional<std::pair<int, int>> ReadPngSize(const std::filesystem::path& file);
// Length in seconds of a PCM WAV file; nothing when it is not one.
std::optional<float> ReadWavLength(const std::filesystem::path& file);

}  // namespace qlx::engine
