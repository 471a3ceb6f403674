#include "platform/engine/resources.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/engine/text_file.hpp"

namespace qlx::engine {

namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
std::uint32_t LittleEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
std::uint16_t LittleEndian16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::optional<std::string> Resources::LoadText(const std::string& path) const {
  const std::optional<std::string> bytes = ReadFileBytes(root_ / (path + ".txt"));
  if (!bytes) return std::nullopt;
  return DecodeUtf8(*bytes);
}

std::vector<PictureRef> Resources::LoadPictures(const std::string& folder) const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  std::vector<PictureRef> pictures;
  for (const auto& file : files) {
    const auto size = ReadPngSize(file);
    if (!size) continue;
    pictures.push_back(std::make_shared<const Picture>(
        Picture{file.stem().string(), file, size->first, size->second}));
  }
  return pictures;
}

AudioClipRef Resources::LoadClip(const std::string& path) const {
  const std::filesystem::path file = root_ / (path + ".wav");
  const std::optional<float> length = ReadWavLength(file);
  if (!length) return nullptr;
  return std::make_shared<const AudioClip>(AudioClip{file.stem().string(), file, *length});
}

std::optional<std::pair<int, int>> ReadPngSize(const std::filesystem::path& file) {
  std::array<unsigned char, 24> header{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(header.data(), kSignature, 8) != 0 || std::memcmp(&header[12], "IHDR", 4) != 0) {
    return std::nullopt;
  }
  return std::pair{static_cast<int>(BigEndian32(&header[16])),
                   static_cast<int>(BigEndian32(&header[20]))};
}

std::optional<float> ReadWavLength(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes || bytes->size() < 12) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes->data());
  if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return std::nullopt;
  std::uint32_t byte_rate = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes->size()) {
    const std::uint32_t size = LittleEndian32(p + at + 4);
    if (std::memcmp(p + at, "fmt ", 4) == 0 && at + 8 + 16 <= bytes->size()) {
      if (LittleEndian16(p + at + 8) != 1) return std::nullopt;  // PCM only
      byte_rate = LittleEndian32(p + at + 16);
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      if (byte_rate == 0) return std::nullopt;
      const std::size_t available = std::min<std::size_t>(size, bytes->size() - at - 8);
      return static_cast<float>(static_cast<double>(available) / byte_rate);
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace qlx::engine
