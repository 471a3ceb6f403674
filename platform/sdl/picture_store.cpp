// Decoding ahead: the slow part (reading and inflating a PNG) runs on the worker; the texture is
// made on the main thread, whose renderer it belongs to, as soon as a frame comes round.
#include "platform/sdl/picture_store.hpp"

#include <SDL.h>

#include <utility>

#include "platform/sdl/png_file.hpp"

namespace qlx::sdl {

PictureStore::PictureStore(SDL_Renderer* renderer, ReadAsset read, std::function<void()> decoded)
    : renderer_(renderer), read_(std::move(read)), decoded_callback_(std::move(decoded)) {
  worker_ = std::thread([this] { Decode(); });
}

PictureStore::~PictureStore() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  for (auto& [asset, surface] : decoded_)
    SDL_FreeSurface(surface);
  for (auto& [asset, held] : textures_) {
    if (held.texture != nullptr) SDL_DestroyTexture(held.texture);
  }
}

void PictureStore::Prepare(const std::string& asset) {
  wanted_.insert(asset);
  if (textures_.contains(asset)) return;
  {
    std::lock_guard lock(mutex_);
    if (decoded_.contains(asset)) return;
    for (const std::string& queued : to_decode_) {
      if (queued == asset) return;
    }
    to_decode_.push_back(asset);
  }
  wake_.notify_one();
}

void PictureStore::StartDecoding() {
  {
    std::lock_guard lock(mutex_);
    if (decoding_) return;
    decoding_ = true;
  }
  wake_.notify_one();
}

void PictureStore::Decode() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (decoding_ && !to_decode_.empty()); });
    if (stop_) return;
    const std::string asset = to_decode_.front();
    lock.unlock();
    SDL_Surface* surface = nullptr;
    std::string error;
    if (const auto bytes = read_(asset)) surface = DecodePng(*bytes, &stop_, error);
    lock.lock();
    to_decode_.pop_front();
    // A picture that cannot be decoded is left to Texture, which says why when it is drawn.
    if (surface == nullptr) continue;
    if (!decoded_.emplace(asset, surface).second) SDL_FreeSurface(surface);
    if (decoded_callback_) {
      lock.unlock();
      decoded_callback_();
      lock.lock();
    }
  }
}

SDL_Texture* PictureStore::Upload(SDL_Surface* surface) {
  // The surface is in a format the renderer takes as it is: the texture is a copy, no
  // conversion. An opaque one is drawn without blending (see the window's DrawImage).
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  return texture;
}

void PictureStore::UploadDecoded() {
  std::map<std::string, SDL_Surface*> ready;
  {
    std::lock_guard lock(mutex_);
    if (decoded_.empty()) return;
    ready.swap(decoded_);
  }
  for (auto& [asset, surface] : ready) {
    if (textures_.contains(asset) || !wanted_.contains(asset)) {
      SDL_FreeSurface(surface);
      continue;
    }
    if (SDL_Texture* texture = Upload(surface)) textures_[asset] = {texture, false};
  }
}

void PictureStore::BeginFrame() {
  for (auto& [asset, held] : textures_)
    held.used = false;
}

void PictureStore::EndFrame() {
  std::erase_if(textures_, [this](auto& entry) {
    if (entry.second.used || wanted_.contains(entry.first)) return false;
    if (entry.second.texture != nullptr) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

SDL_Texture* PictureStore::Texture(const std::string& asset, std::string& error) {
  wanted_.erase(asset);  // shown now: kept while it is drawn
  if (const auto found = textures_.find(asset); found != textures_.end()) {
    found->second.used = true;
    return found->second.texture;
  }
  SDL_Surface* surface = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (const auto ready = decoded_.find(asset); ready != decoded_.end()) {
      surface = ready->second;
      decoded_.erase(ready);
    }
  }
  if (surface == nullptr) {
    if (const auto bytes = read_(asset)) {
      surface = DecodePng(*bytes, nullptr, error);
    } else {
      error = "cannot read it";
    }
  }
  SDL_Texture* texture = nullptr;
  if (surface != nullptr) {
    texture = Upload(surface);
    if (texture == nullptr) error = SDL_GetError();
  }
  // Held even when it failed, so that the error is told once, not in every frame.
  textures_[asset] = {texture, true};
  return texture;
}

std::size_t PictureStore::held() const {
  std::lock_guard lock(mutex_);
  return textures_.size() + decoded_.size();
}

}  // namespace qlx::sdl
