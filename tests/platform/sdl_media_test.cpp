// The window's pictures and sounds: PNG decoded as an independent decoder reads it, broken
// files refused with a reason, pictures decoded ahead and given back, and WAV clips mixed into a
// real SDL audio device (the disk driver, which writes what it plays to a file).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/picture_store.hpp"
#include "platform/sdl/png_file.hpp"
#include "platform/sdl/sound_mixer.hpp"
#include "tests/support/process.hpp"

namespace qlx {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  return testing::Slurp(file);
}

// Every pixel as ARGB8888, whatever the surface's format.
std::vector<std::uint32_t> Pixels(SDL_Surface* surface) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
    pixels.insert(pixels.end(), row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  return pixels;
}

TEST(PngTest, EveryKindOfPngDecodesAsSdlImageReadsIt) {
  std::vector<fs::path> files;
  for (const std::string& folder : {std::string(QLX_TEST_FIXTURES) + "/png",
                                    std::string(QLX_SOURCE_DIR) + "/data/Images/FanartBG",
                                    std::string(QLX_SOURCE_DIR) + "/data/Images/QImages"}) {
    for (const auto& entry : fs::directory_iterator(folder))
      files.push_back(entry.path());
  }
  ASSERT_GT(files.size(), 20u);
  for (const fs::path& file : files) {
    std::string error;
    SDL_Surface* ours = sdl::DecodePng(Bytes(file), nullptr, error);
    ASSERT_NE(ours, nullptr) << file << ": " << error;
    SDL_Surface* theirs = IMG_Load(file.c_str());
    ASSERT_NE(theirs, nullptr) << file;
    EXPECT_EQ(ours->w, theirs->w) << file;
    EXPECT_EQ(ours->h, theirs->h) << file;
    EXPECT_EQ(Pixels(ours), Pixels(theirs)) << file;
    // Only a picture with transparency pays for blending.
    const bool transparent =
        SDL_ISPIXELFORMAT_ALPHA(theirs->format->format) || SDL_HasColorKey(theirs) == SDL_TRUE;
    EXPECT_EQ(ours->format->format, transparent ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888)
        << file;
    // What the file's start says, which a prepared picture's texture is made from.
    const std::optional<sdl::PngHeader> header = sdl::ReadPngHeader(Bytes(file).substr(0, 4096));
    ASSERT_TRUE(header) << file;
    EXPECT_EQ(header->width, theirs->w) << file;
    EXPECT_EQ(header->height, theirs->h) << file;
    EXPECT_EQ(header->alpha, transparent) << file;
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

TEST(PngTest, BrokenPicturesAreRefusedWithAReason) {
  const std::string good = Bytes(std::string(QLX_TEST_FIXTURES) + "/png/rgba.png");
  std::string flipped = good;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
  std::string huge = good;  // the width in IHDR made 1,000,000
  huge[16] = 0, huge[17] = 0x0F, huge[18] = 0x42, huge[19] = 0x40;
  struct Case {
    std::string name, bytes, reason;
  };
  for (const Case& c : {
           Case{"empty", "", "not a PNG file"},
           Case{"text", "just some text, not a picture", "not a PNG file"},
           Case{"half", good.substr(0, good.size() / 2), ""},
           Case{"a flipped byte", flipped, ""},
           Case{"a million pixels wide", huge, ""},
       }) {
    std::string error;
    SDL_Surface* surface = sdl::DecodePng(c.bytes, nullptr, error);
    EXPECT_EQ(surface, nullptr) << c.name;
    if (surface != nullptr) SDL_FreeSurface(surface);
    EXPECT_FALSE(error.empty()) << c.name;
    if (!c.reason.empty()) {
      EXPECT_EQ(error, c.reason) << c.name;
    }
  }
  // Stopped from another thread, a decode gives up between two rows.
  const std::atomic<bool> stop = true;
  std::string error;
  EXPECT_EQ(sdl::DecodePng(good, &stop, error), nullptr);
  EXPECT_EQ(error, "cancelled");
  EXPECT_FALSE(sdl::ReadPngHeader("GIF89a and the rest of a picture of another kind"));
  EXPECT_FALSE(sdl::ReadPngHeader(good.substr(0, 20))) << "cut inside its header";
}

TEST(PngTest, AScreenshotReadsBackAsItWasDrawn) {
  SDL_Surface* drawn = SDL_CreateRGBSurfaceWithFormat(0, 61, 17, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* pixels = static_cast<std::uint32_t*>(drawn->pixels);
  for (int i = 0; i < 61 * 17; ++i)
    pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFF);
  const fs::path file =
      fs::temp_directory_path() / ("qlx-shot-" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(sdl::WritePng(*drawn, file), "");
  SDL_Surface* read = IMG_Load(file.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Pixels(read), Pixels(drawn));
  SDL_FreeSurface(read);
  fs::remove(file);
  const std::string error = sdl::WritePng(*drawn, "/nonexistent/shot.png");
  EXPECT_EQ(error, "cannot write /nonexistent/shot.png: No such file or directory");
  SDL_FreeSurface(drawn);
}

class PictureStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // As the window does: no GL context behind the software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("pictures", 0, 0, 64, 64, 0);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    store.reset();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  void Open() {
    store = std::make_unique<sdl::PictureStore>(
        renderer,
        [this](const std::string& asset, std::size_t limit) -> std::optional<std::string> {
          if (limit == std::string::npos) ++reads;  // whole files; a header is not counted
          if (asset == "missing.png") return std::nullopt;
          if (asset == "broken.png") return std::string("not a picture");
          return Bytes(std::string(QLX_TEST_FIXTURES) + "/png/" + asset).substr(0, limit);
        },
        [this] { ++decoded; });
  }
  // The worker is real: wait for its word, a few seconds at the most.
  void WaitForDecodes(int count) {
    for (int i = 0; i < 500 && decoded < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(decoded, count);
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<sdl::PictureStore> store;
  std::atomic<int> reads = 0;
  std::atomic<int> decoded = 0;
};

TEST_F(PictureStoreTest, APreparedPictureIsReadyBeforeItShowsAndGoesWhenItIsNoLongerDrawn) {
  Open();
  store->Prepare("rgba.png");
  store->Prepare("rgba.png");  // wanted twice, decoded once
  // Nothing is decoded before the window's first frame is out.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(reads, 0);
  store->StartDecoding();
  WaitForDecodes(1);
  store->UploadDecoded();
  EXPECT_EQ(store->held(), 1u);
  EXPECT_EQ(reads, 1);
  // Not drawn yet, but wanted: a frame without it keeps it.
  store->BeginFrame();
  store->EndFrame();
  EXPECT_EQ(store->held(), 1u);
  store->BeginFrame();
  std::string error;
  const sdl::PictureStore::Shown shown = store->Texture("rgba.png", error);
  EXPECT_NE(shown.texture, nullptr);
  EXPECT_FALSE(shown.opaque) << "a picture with an alpha channel is blended";
  EXPECT_EQ(error, "");
  store->EndFrame();
  EXPECT_EQ(reads, 1) << "the frame that shows it reads nothing";
  // Wanted in the same frame as prepared: the frame takes the worker's decode or makes it
  // itself, once either way, and an opaque picture is copied, not blended.
  store->Prepare("interlaced.png");
  store->BeginFrame();
  EXPECT_TRUE(store->Texture("interlaced.png", error).opaque);
  store->EndFrame();
  // Shown and then no longer drawn: given back.
  store->BeginFrame();
  store->EndFrame();
  EXPECT_EQ(store->held(), 0u);
  EXPECT_EQ(reads, 2);
}

TEST_F(PictureStoreTest, APictureNeverPreparedIsDecodedWhenDrawnAndABrokenOneIsToldOnce) {
  Open();
  store->BeginFrame();
  std::string error;
  EXPECT_NE(store->Texture("gray.png", error).texture, nullptr);
  EXPECT_EQ(error, "");
  EXPECT_EQ(store->Texture("broken.png", error).texture, nullptr);
  EXPECT_EQ(error, "not a PNG file");
  error.clear();
  EXPECT_EQ(store->Texture("broken.png", error).texture, nullptr);
  EXPECT_EQ(error, "") << "told once, not in every frame";
  EXPECT_EQ(store->Texture("missing.png", error).texture, nullptr);
  EXPECT_EQ(error, "cannot read it");
  store->EndFrame();
  store->StartDecoding();
  store->Prepare("broken.png");  // the worker fails it quietly: nothing is uploaded
  store->Prepare("gray16.png");
  WaitForDecodes(1);
  store->UploadDecoded();
  EXPECT_EQ(store->held(), 4u);  // gray, the two failures and gray16
}

// The disk driver plays in real time and writes every period it mixed to a file.
class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output = fs::temp_directory_path() / ("qlx-sound-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    ASSERT_EQ(SDL_Init(0), 0);
  }
  void TearDown() override {
    mixer.Close();
    SDL_Quit();
    fs::remove(output);
    ::unsetenv("SDL_AUDIODRIVER");
  }
  // Stereo 16-bit frames written so far whose samples are not silent.
  std::pair<std::size_t, std::size_t> Heard() {
    const std::string raw = testing::Slurp(output);
    std::size_t loud = 0;
    for (std::size_t at = 0; at + 4 <= raw.size(); at += 4) {
      std::int16_t left = 0, right = 0;
      std::memcpy(&left, raw.data() + at, 2);
      std::memcpy(&right, raw.data() + at + 2, 2);
      if (left != 0 || right != 0) ++loud;
    }
    return {raw.size() / 4, loud};
  }
  void WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  fs::path output;
  sdl::SoundMixer mixer;
};

TEST_F(SoundMixerTest, AClipIsMixedWholeOnceOrOverAndOverUntilStopped) {
  std::string error;
  ASSERT_TRUE(mixer.Open(error)) << error;
  // correct.wav: 44.1 kHz mono, converted to the device's stereo on loading.
  const std::string wav = Bytes(std::string(QLX_SOURCE_DIR) + "/data/Audio/correct.wav");
  ASSERT_TRUE(mixer.Load("correct", wav, error)) << error;
  const std::size_t clip_frames = (wav.size() - 44) / 2;
  const int once = mixer.Play("correct", 1.0f, false);
  ASSERT_NE(once, 0);
  EXPECT_TRUE(mixer.Playing(once));
  WaitUntil([&] { return !mixer.Playing(once); });
  EXPECT_FALSE(mixer.AnyPlaying());
  mixer.Close();
  const auto [frames, loud] = Heard();
  EXPECT_GE(frames, clip_frames);
  // Every frame of the clip is heard once (a few of its samples may be zero themselves).
  EXPECT_LE(loud, clip_frames);
  EXPECT_GT(loud, clip_frames * 9 / 10);

  ASSERT_TRUE(mixer.Open(error)) << error;
  EXPECT_TRUE(mixer.Loaded("correct")) << "clips outlive a closed device";
  const int looping = mixer.Play("correct", 0.5f, true);
  WaitUntil([&] { return Heard().second > clip_frames * 2; });
  EXPECT_TRUE(mixer.Playing(looping));
  mixer.Stop(looping);
  EXPECT_FALSE(mixer.Playing(looping));
  EXPECT_EQ(mixer.Play("unknown", 1.0f, false), 0);
}

TEST_F(SoundMixerTest, WhatIsNotAWavFileIsRefusedAndAClosedDevicePlaysNothing) {
  std::string error;
  EXPECT_FALSE(mixer.Load("noise", "RIFF....WAVEnonsense", error));
  EXPECT_FALSE(error.empty());
  const std::string wav = Bytes(std::string(QLX_SOURCE_DIR) + "/data/Audio/click.wav");
  ASSERT_TRUE(mixer.Load("click", wav, error)) << error;
  EXPECT_EQ(mixer.Play("click", 1.0f, false), 0) << "no device opened";
  EXPECT_FALSE(mixer.AnyPlaying());
}

}  // namespace
}  // namespace qlx
