// The SDL2 back end: window, renderer, text, pictures, sound, input and the desktop services.
#include "platform/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/desktop/desktop_services.hpp"
#include "platform/engine/drawn.hpp"
#include "platform/engine/input.hpp"
#include "platform/engine/layout.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/widgets.hpp"

namespace qlx::sdl {

namespace {

Uint8 Byte(float channel) {
  return static_cast<Uint8>(std::clamp(std::lround(channel * 255.0f), 0L, 255L));
}

std::uint32_t Pack(const engine::Color& c) {
  return (std::uint32_t{Byte(c.r)} << 24) | (std::uint32_t{Byte(c.g)} << 16) |
         (std::uint32_t{Byte(c.b)} << 8) | std::uint32_t{Byte(c.a)};
}

// The colours a label's tag may name.
bool TagColor(const std::string& name, engine::Color& color) {
  if (name.size() == 7 && name[0] == '#') {
    const unsigned long rgb = std::strtoul(name.c_str() + 1, nullptr, 16);
    color = {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
             static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
             static_cast<float>(rgb & 0xFF) / 255.0f, color.a};
    return true;
  }
  static const std::pair<const char*, engine::Color> kNamed[] = {
      {"green", {0.0f, 0.5f, 0.0f, 1}},  {"red", {1, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},           {"black", {0, 0, 0, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}}, {"blue", {0, 0, 1, 1}},
      {"orange", {1, 0.65f, 0, 1}}};
  for (const auto& [n, c] : kNamed) {
    if (name == n) {
      color = c;
      return true;
    }
  }
  return false;
}

// A label's text without its colour tags; a tag around the whole text gives its colour.
std::string StripColorTags(const std::string& text, engine::Color& color) {
  const std::string open = "<color=";
  const std::string close = "</color>";
  if (text.rfind(open, 0) == 0) {
    const std::size_t end = text.find('>');
    if (end != std::string::npos && text.size() >= close.size() &&
        text.compare(text.size() - close.size(), close.size(), close) == 0 &&
        text.find(open, 1) == std::string::npos) {
      engine::Color tagged = color;
      if (TagColor(text.substr(open.size(), end - open.size()), tagged)) color = tagged;
      return text.substr(end + 1, text.size() - close.size() - end - 1);
    }
  }
  std::string plain;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, open.size(), open) == 0 || text.compare(at, close.size(), close) == 0) {
      const std::size_t end = text.find('>', at);
      if (end == std::string::npos) break;
      at = end + 1;
    } else {
      plain.push_back(text[at++]);
    }
  }
  return plain;
}

}  // namespace

void SdlBackend::AttachLog(engine::Log& log) {
  log_ = &log;
  for (const auto& [error, message] : early_messages_) {
    error ? log.Error(message) : log.Info(message);
  }
  early_messages_.clear();
}

void SdlBackend::Info(const std::string& message) {
  if (log_ != nullptr) {
    log_->Info(message);
  } else {
    early_messages_.emplace_back(false, message);
  }
}

void SdlBackend::Error(const std::string& message) {
  if (log_ != nullptr) {
    log_->Error(message);
  } else {
    early_messages_.emplace_back(true, message);
  }
}

SdlBackend::SdlBackend(const WindowOptions& options) : options_(options) {
  if (options.softwareRenderer) {
    // No hidden GL window just to probe the GPU: faster start, far less memory.
    SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  }
  window_ = SDL_CreateWindow("QLX L.U.M.O. Quiz", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    const std::string why = SDL_GetError();
    SDL_Quit();
    throw std::runtime_error("cannot open the window: " + why);
  }
  renderer_ = SDL_CreateRenderer(
      window_, -1, options.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error("cannot draw in the window: " + why);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (TTF_Init() != 0) Error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    audio_ = true;
  } else {
    Info(std::string("no sound device, the game runs silent: ") + Mix_GetError());
  }
  if (auto font = ReadAsset("Fonts/DejaVuSans.ttf", std::string::npos)) {
    font_bytes_ = std::move(*font);
  } else {
    Error("the font Fonts/DejaVuSans.ttf is missing from " + options.assetRoot.string());
  }
  start_ticks_ = SDL_GetTicks64();
}

SdlBackend::~SdlBackend() {
  if (audio_) {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  for (auto& [key, text] : texts_)
    SDL_DestroyTexture(text.texture);
  for (auto& [path, texture] : pictures_)
    SDL_DestroyTexture(texture);
  for (auto& [key, font] : fonts_)
    TTF_CloseFont(font);
  TTF_Quit();
  IMG_Quit();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

engine::Backend::ScreenSize SdlBackend::Screen() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

engine::Micros SdlBackend::Now() {
  const auto now = static_cast<engine::Micros>((SDL_GetTicks64() - start_ticks_) * 1000);
  last_now_ = std::max(last_now_, now);
  return last_now_;
}

void SdlBackend::PollInput(engine::Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        close_requested_ = true;
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0 && (event.key.keysym.sym == SDLK_ESCAPE ||
                                      event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
          input.PressKey(engine::KeyCode::Escape);
        }
        break;
      case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        // Window points to output pixels (they differ on high-density screens), then to the
        // canvas through the main camera's viewport. Taps in the bars reach nothing.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const ScreenSize out = Screen();
        const float px = static_cast<float>(event.button.x) * static_cast<float>(out.width) /
                         static_cast<float>(std::max(ww, 1));
        const float py = static_cast<float>(event.button.y) * static_cast<float>(out.height) /
                         static_cast<float>(std::max(wh, 1));
        const float u = (px - canvas_x_) / canvas_w_;
        const float v = (py - canvas_y_) / canvas_h_;
        if (u >= 0 && u < 1 && v >= 0 && v < 1) {
          const float cw = static_cast<float>(options_.canvasWidth);
          const float ch = static_cast<float>(options_.canvasHeight);
          input.Tap({u * cw - cw / 2, ch / 2 - v * ch});
        }
        break;
      }
      case SDL_WINDOWEVENT:
        dirty_ = true;
        break;
      default:
        break;
    }
  }
}

void SdlBackend::WaitForInput(std::optional<engine::Micros> deadline) {
  const engine::Micros now = Now();
  const engine::Micros wait =
      std::clamp<engine::Micros>(deadline.value_or(now + 1'000'000) - now, 0, 1'000'000);
  const int timeout_ms = static_cast<int>((wait + 999) / 1000);
  if (timeout_ms > 0) SDL_WaitEventTimeout(nullptr, timeout_ms);
}

void SdlBackend::Draw(engine::SceneObject& root) {
  // Every drawn field moves the version: an unchanged scene is not drawn again.
  if (!dirty_ && engine::DrawVersion() == drawn_version_) return;
  drawn_version_ = engine::DrawVersion();
  dirty_ = false;
  DrawScene(root);
  SDL_RenderPresent(renderer_);
  ++frames_presented_;
}

void SdlBackend::DrawScene(engine::SceneObject& root) {
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetScale(renderer_, 1, 1);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  for (auto& [key, text] : texts_)
    text.used = false;
  const ScreenSize out = Screen();
  const float sw = static_cast<float>(out.width);
  const float sh = static_cast<float>(out.height);
  // Each camera in scene order: its background over its viewport, then the canvas in it.
  std::vector<const engine::Camera*> cameras;
  root.ForEachDepthFirst([&](engine::SceneObject& object) {
    const auto* camera = object.GetComponent<engine::Camera>();
    if (camera != nullptr && object.activeInHierarchy()) cameras.push_back(camera);
  });
  for (const engine::Camera* camera : cameras) {
    // Viewports count from the lower-left corner; SDL's from the top.
    const engine::Rect& r = camera->rect;
    const SDL_Rect viewport{static_cast<int>(std::lround(r.x * sw)),
                            static_cast<int>(std::lround((1 - r.y - r.height) * sh)),
                            static_cast<int>(std::lround(r.width * sw)),
                            static_cast<int>(std::lround(r.height * sh))};
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetScale(renderer_, 1, 1);
    const engine::Color& c = camera->backgroundColor;
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRect(renderer_, &viewport);
    if (!camera->showsScene || viewport.w <= 0 || viewport.h <= 0) continue;
    canvas_x_ = static_cast<float>(viewport.x);
    canvas_y_ = static_cast<float>(viewport.y);
    canvas_w_ = static_cast<float>(viewport.w);
    canvas_h_ = static_cast<float>(viewport.h);
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_RenderSetScale(renderer_, canvas_w_ / static_cast<float>(options_.canvasWidth),
                       canvas_h_ / static_cast<float>(options_.canvasHeight));
    DrawCanvas(root);
  }
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetScale(renderer_, 1, 1);
  // Texts no longer on screen give their textures back.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (!it->second.used) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlBackend::DrawCanvas(engine::SceneObject& root) {
  const float cw = static_cast<float>(options_.canvasWidth);
  const float ch = static_cast<float>(options_.canvasHeight);
  root.ForEachDepthFirst([&](engine::SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    engine::CanvasRect r;
    if (!engine::CanvasRectOf(object, r)) return;
    const float left = cw / 2 + r.x - r.width / 2;
    const float top = ch / 2 - r.y - r.height / 2;
    if (const auto* image = object.GetComponent<engine::Image>()) {
      DrawImage(*image, left, top, r.width, r.height);
    }
    if (const auto* text = object.GetComponent<engine::Text>()) {
      DrawText(*text, left, top, r.width, r.height);
    }
  });
}

SDL_Texture* SdlBackend::PictureTexture(const std::string& asset) {
  const auto found = pictures_.find(asset);
  if (found != pictures_.end()) return found->second;
  SDL_Texture* texture = nullptr;
  if (const auto bytes = ReadAsset(asset, std::string::npos)) {
    SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    texture = IMG_LoadTexture_RW(renderer_, in, 1);
  }
  if (texture == nullptr) Error("cannot load the picture " + asset + ": " + IMG_GetError());
  pictures_[asset] = texture;
  return texture;
}

void SdlBackend::DrawImage(const engine::Image& image, float x, float y, float w, float h) {
  const engine::Color& c = image.color;
  const engine::PictureRef& sprite = image.sprite;
  if (!sprite) {
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &rect);
    return;
  }
  SDL_Texture* texture = PictureTexture(sprite->asset);
  if (texture == nullptr) return;
  SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(texture, Byte(c.a));
  SDL_FRect rect{x, y, w, h};
  if (image.preserveAspect && sprite->width > 0 && sprite->height > 0) {
    const float scale =
        std::min(w / static_cast<float>(sprite->width), h / static_cast<float>(sprite->height));
    rect.w = static_cast<float>(sprite->width) * scale;
    rect.h = static_cast<float>(sprite->height) * scale;
    rect.x = x + (w - rect.w) / 2;
    rect.y = y + (h - rect.h) / 2;
  }
  SDL_RenderCopyF(renderer_, texture, nullptr, &rect);
}

TTF_Font* SdlBackend::Font(int size, bool bold) {
  const auto key = std::pair{size, bold};
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  TTF_Font* font = nullptr;
  if (!font_bytes_.empty()) {
    SDL_RWops* in = SDL_RWFromConstMem(font_bytes_.data(), static_cast<int>(font_bytes_.size()));
    font = TTF_OpenFontRW(in, 1, size);
  }
  if (font == nullptr) {
    Error("cannot open the font Fonts/DejaVuSans.ttf: " + std::string(TTF_GetError()));
  } else if (bold) {
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  fonts_[key] = font;
  return font;
}

void SdlBackend::DrawText(const engine::Text& label, float x, float y, float w, float h) {
  engine::Color color = label.color;
  const std::string text = StripColorTags(label.text.get(), color);
  if (text.empty()) return;
  const int size = std::max(6, static_cast<int>(std::lround(label.fontSize.get())));
  const int wrap = std::max(1, static_cast<int>(w));
  const engine::TextAlign alignment = label.alignment;
  const int align = static_cast<int>(alignment);
  const TextKey key{text, size, label.bold, Pack(color), wrap, align};
  auto found = texts_.find(key);
  if (found == texts_.end()) {
    TTF_Font* font = Font(size, label.bold);
    if (font == nullptr) return;
    TTF_SetFontWrappedAlign(font, alignment == engine::TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                                  : alignment == engine::TextAlign::Right
                                      ? TTF_WRAPPED_ALIGN_RIGHT
                                      : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)},
        static_cast<Uint32>(wrap));
    if (surface == nullptr) return;
    RenderedText rendered{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    found = texts_.emplace(key, rendered).first;
  }
  RenderedText& rendered = found->second;
  rendered.used = true;
  if (rendered.texture == nullptr) return;
  // The wrapped surface is as wide as the wrap length: centre it in the rectangle, and the lines
  // in it vertically.
  const float tw = static_cast<float>(rendered.width);
  const float th = static_cast<float>(rendered.height);
  SDL_FRect rect{x + (w - tw) / 2, y + (h - th) / 2, tw, th};
  SDL_RenderCopyF(renderer_, rendered.texture, nullptr, &rect);
}

void SdlBackend::PlaySound(const engine::AudioSource& source) {
  if (!audio_ || !source.clip) return;
  const std::string& asset = source.clip->asset;
  Mix_Chunk*& chunk = chunks_[asset];
  if (chunk == nullptr) {
    if (const auto bytes = ReadAsset(asset, std::string::npos)) {
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    }
    if (chunk == nullptr) {
      Error("cannot load the sound " + asset + ": " + Mix_GetError());
      return;
    }
  }
  StopSound(source);
  const int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
  if (channel < 0) return;
  Mix_Volume(channel, static_cast<int>(std::lround(source.volume * MIX_MAX_VOLUME)));
  channels_[&source] = channel;
}

void SdlBackend::StopSound(const engine::AudioSource& source) {
  const auto found = channels_.find(&source);
  if (found == channels_.end()) return;
  if (audio_ && source.clip && Mix_Playing(found->second) != 0 &&
      Mix_GetChunk(found->second) == chunks_[source.clip->asset]) {
    Mix_HaltChannel(found->second);
  }
  channels_.erase(found);
}

void SdlBackend::OpenURL(const std::string& url) {
  // SDL hands it to xdg-open and cannot tell whether that worked.
  if (SDL_OpenURL(url.c_str()) != 0) Error("cannot open " + url + ": " + SDL_GetError());
}

bool SdlBackend::ShowMessage(const std::string& title, const std::string& text) {
  dirty_ = true;  // the dialog covered the window
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                  window_) == 0;
}

bool SdlBackend::SetClipboardText(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlBackend::SaveScreenshot(engine::SceneObject& root,
                                       const std::filesystem::path& file) {
  DrawScene(root);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return std::string("cannot take the picture: ") + SDL_GetError();
  std::string error;
  // Read before presenting: afterwards the back buffer is undefined.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                           surface->pitch) != 0) {
    error = std::string("cannot read the window: ") + SDL_GetError();
  } else if (IMG_SavePNG(surface, file.c_str()) != 0) {
    error = "cannot write " + file.string() + ": " + IMG_GetError();
  }
  SDL_FreeSurface(surface);
  SDL_RenderPresent(renderer_);
  drawn_version_ = engine::DrawVersion();
  return error;
}

std::filesystem::path SdlBackend::DataFolder() {
  char* path = SDL_GetPrefPath("QLX", "lumo-quiz");
  if (path == nullptr) return desktop::DefaultDataDir();
  std::filesystem::path folder = path;
  SDL_free(path);
  return folder;
}

engine::SystemLanguage SdlBackend::Language() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  // Without a locale (LANG=C, say) SDL gives none: English, as on any other language.
  engine::SystemLanguage language = engine::SystemLanguage::English;
  if (locales != nullptr && locales[0].language != nullptr) {
    const std::string first = locales[0].language;
    language = first == "tr"   ? engine::SystemLanguage::Turkish
               : first == "en" ? engine::SystemLanguage::English
                               : engine::SystemLanguage::Other;
  }
  SDL_free(locales);
  return language;
}

bool SdlBackend::NetworkReachable() {
  return desktop::NetworkInterfaceUp();
}

std::optional<std::string> SdlBackend::ReadAsset(const std::string& path, std::size_t limit) {
  // Through SDL's files, which on a phone read the package's assets.
  SDL_RWops* in = SDL_RWFromFile((options_.assetRoot / path).c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  std::size_t n = 0;
  while (bytes.size() < limit && (n = SDL_RWread(in, buffer, 1, sizeof buffer)) > 0) {
    bytes.append(buffer, n);
  }
  SDL_RWclose(in);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

std::vector<std::string> SdlBackend::ListAssets(const std::string& folder) {
  // SDL cannot list a package's folders; an Android back end asks its asset manager.
  return desktop::ListAssetFolder(options_.assetRoot, folder);
}

}  // namespace qlx::sdl
