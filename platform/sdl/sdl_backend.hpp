// The SDL2 back end: the real window, text, pictures, sound and the desktop services.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/backend.hpp"
#include "platform/engine/input.hpp"

// Forward declarations keep SDL out of every file that includes this one.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct Mix_Chunk;
typedef struct _TTF_Font TTF_Font;

namespace qlx::engine {
class Log;
class Text;
class Image;
}  // namespace qlx::engine

namespace qlx::sdl {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  // The canvas the scene is laid out on; the window shows it whole, with bars where the
  // window's shape differs.
  int canvasWidth = 1280;
  int canvasHeight = 720;
  // The shipped data (fonts, pictures, sounds) as files.
  std::filesystem::path assetRoot;
  // The software renderer: the same pixels on every machine.
  bool softwareRenderer = false;
};

// The SDL2 back end: a real window, text through SDL_ttf, pictures through SDL_image, sound
// through SDL_mixer (silent when there is no sound device). It draws only when the scene has
// changed, so an idle menu costs almost nothing.
class SdlBackend final : public engine::Backend {
 public:
  explicit SdlBackend(const WindowOptions& options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  engine::Micros Now() override;
  void WaitForInput(std::optional<engine::Micros> deadline) override;
  bool QuitRequested() const override { return close_requested_; }
  ScreenSize Screen() const override;
  void PollInput(engine::Input& input) override;
  void Draw(engine::SceneObject& root) override;
  std::string SaveScreenshot(engine::SceneObject& root, const std::filesystem::path& file) override;
  void PlaySound(const engine::AudioSource& source) override;
  void StopSound(const engine::AudioSource& source) override;
  void OpenURL(const std::string& url) override;
  bool SetClipboardText(const std::string& text) override;
  bool ShowMessage(const std::string& title, const std::string& text) override;
  std::filesystem::path DataFolder() override;
  engine::SystemLanguage Language() override;
  bool NetworkReachable() override;
  std::optional<std::string> ReadAsset(const std::string& path, std::size_t limit) override;
  std::vector<std::string> ListAssets(const std::string& folder) override;

  int framesPresented() const { return frames_presented_; }
  // Where the back end's messages go from now on (those written before are passed on).
  void AttachLog(engine::Log& log);

 private:
  struct TextKey {
    std::string text;
    int size;
    bool bold;
    std::uint32_t rgba;
    int wrap;
    int align;
    bool operator<(const TextKey& o) const {
      return std::tie(text, size, bold, rgba, wrap, align) <
             std::tie(o.text, o.size, o.bold, o.rgba, o.wrap, o.align);
    }
  };
  struct RenderedText {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool used = true;
  };

  void DrawScene(engine::SceneObject& root);
  void DrawImage(const engine::Image& image, float x, float y, float w, float h);
  void DrawText(const engine::Text& text, float x, float y, float w, float h);
  void DrawCanvas(engine::SceneObject& root);
  SDL_Texture* PictureTexture(const std::string& asset);
  TTF_Font* Font(int size, bool bold);

  void Info(const std::string& message);
  void Error(const std::string& message);

  WindowOptions options_;
  engine::Log* log_ = nullptr;
  std::vector<std::pair<bool, std::string>> early_messages_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool audio_ = false;
  bool close_requested_ = false;
  bool dirty_ = true;
  // Where the canvas was last drawn, in output pixels: taps are mapped back through it.
  float canvas_x_ = 0, canvas_y_ = 0, canvas_w_ = 1, canvas_h_ = 1;
  std::uint64_t drawn_version_ = 0;
  std::uint64_t start_ticks_ = 0;
  engine::Micros last_now_ = 0;
  int frames_presented_ = 0;
  std::string font_bytes_;  // TTF_OpenFontRW reads from it while the fonts are open
  std::unordered_map<std::string, SDL_Texture*> pictures_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<TextKey, RenderedText> texts_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::unordered_map<const engine::AudioSource*, int> channels_;
};

}  // namespace qlx::sdl
