// Decoding ahead: the slow part (reading and inflating a PNG) runs on the worker, into the
// memory of a texture the main thread made and locked, so a picture is held once, never as a
// decoded copy beside its texture. Textures belong to the main thread's renderer: they are made,
// unlocked and freed there.
#include "platform/sdl/picture_store.hpp"

#include <SDL.h>

#include <iterator>
#include <utility>

#include "platform/sdl/png_file.hpp"

namespace qlx::sdl {

PictureStore::PictureStore(SDL_Renderer* renderer, ReadAsset read, std::function<void()> decoded)
    : renderer_(renderer), read_(std::move(read)), decoded_callback_(std::move(decoded)) {
  worker_ = std::thread([this] { Work(); });
}

PictureStore::~PictureStore() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  for (Job& job : jobs_) {
    if (job.texture == nullptr) continue;
    SDL_UnlockTexture(job.texture);
    SDL_DestroyTexture(job.texture);
  }
  for (auto& [asset, held] : textures_) {
    if (held.shown.texture != nullptr) SDL_DestroyTexture(held.shown.texture);
  }
}

void PictureStore::Prepare(const std::string& asset) {
  wanted_.insert(asset);
  if (textures_.contains(asset)) return;
  std::lock_guard lock(mutex_);
  for (const Job& job : jobs_) {
    if (job.asset == asset) return;
  }
  // A PNG's chunks ahead of its pixels are small: what they say is in the first few kilobytes.
  const std::optional<std::string> start = read_(asset, 4096);
  const std::optional<PngHeader> header = start ? ReadPngHeader(*start) : std::nullopt;
  if (!header) return;  // decoded when it is drawn, which says what is wrong with it
  Job job;
  job.asset = asset;
  job.width = header->width;
  job.height = header->height;
  job.opaque = !header->alpha;
  // Before the first frame the texture waits too: making it costs a few milliseconds.
  if (decoding_ && !MakeTexture(job)) return;  // not prepared, then: decoded when drawn
  jobs_.push_back(std::move(job));
  wake_.notify_one();
}

bool PictureStore::MakeTexture(Job& job) {
  job.texture =
      SDL_CreateTexture(renderer_, job.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                        SDL_TEXTUREACCESS_STREAMING, job.width, job.height);
  void* pixels = nullptr;
  if (job.texture == nullptr || SDL_LockTexture(job.texture, nullptr, &pixels, &job.pitch) != 0) {
    if (job.texture != nullptr) SDL_DestroyTexture(job.texture);
    job.texture = nullptr;
    return false;
  }
  job.pixels = static_cast<unsigned char*>(pixels);
  return true;
}

void PictureStore::StartDecoding() {
  {
    std::lock_guard lock(mutex_);
    if (decoding_) return;
    decoding_ = true;
    std::erase_if(jobs_, [this](Job& job) { return job.texture == nullptr && !MakeTexture(job); });
  }
  wake_.notify_one();
}

bool PictureStore::DecodeInto(Job& job, const std::atomic<bool>* stop) {
  const std::optional<std::string> bytes = read_(job.asset, std::string::npos);
  if (!bytes) return false;
  std::string error;
  // The texture was made for the file as its start described it.
  return DecodePng(
      *bytes, stop,
      [&job](int width, int height, bool alpha) -> std::optional<PngRows> {
        if (width != job.width || height != job.height || (alpha && job.opaque)) {
          return std::nullopt;
        }
        return PngRows{job.pixels, job.pitch};
      },
      error);
}

void PictureStore::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::list<Job>::iterator job = jobs_.end();
    wake_.wait(lock, [&] {
      if (stop_) return true;
      if (!decoding_) return false;
      for (job = jobs_.begin(); job != jobs_.end() && job->state != Job::kQueued; ++job) {
      }
      return job != jobs_.end();
    });
    if (stop_) return;
    job->state = Job::kDecoding;
    lock.unlock();
    // The job's place is its own while it decodes: the main thread only waits for it.
    const bool decoded = DecodeInto(*job, &stop_);
    lock.lock();
    job->decoded = decoded;
    job->state = Job::kDone;
    finished_.notify_all();
    if (decoded_callback_) {
      lock.unlock();
      decoded_callback_();
      lock.lock();
    }
  }
}

void PictureStore::Finish(std::list<Job>::iterator job) {
  SDL_UnlockTexture(job->texture);
  if (job->decoded) {
    // An opaque picture's pixels replace what is beneath it: no blending to pay for.
    SDL_SetTextureBlendMode(job->texture, job->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    textures_[job->asset] = {{job->texture, job->opaque}, false};
  } else {
    // Told when it is drawn: Texture decodes it again and says why.
    SDL_DestroyTexture(job->texture);
  }
  jobs_.erase(job);
}

void PictureStore::UploadDecoded() {
  std::lock_guard lock(mutex_);
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    const auto next = std::next(job);
    if (job->state == Job::kDone) Finish(job);
    job = next;
  }
}

void PictureStore::BeginFrame() {
  for (auto& [asset, held] : textures_)
    held.used = false;
}

void PictureStore::EndFrame() {
  std::erase_if(textures_, [this](auto& entry) {
    if (entry.second.used || wanted_.contains(entry.first)) return false;
    if (entry.second.shown.texture != nullptr) SDL_DestroyTexture(entry.second.shown.texture);
    return true;
  });
}

PictureStore::Shown PictureStore::Texture(const std::string& asset, std::string& error) {
  wanted_.erase(asset);  // shown now: kept while it is drawn
  {
    std::unique_lock lock(mutex_);
    auto job = jobs_.begin();
    while (job != jobs_.end() && job->asset != asset)
      ++job;
    if (job != jobs_.end() && job->texture == nullptr && !MakeTexture(*job)) {
      jobs_.erase(job);
      job = jobs_.end();
    }
    if (job != jobs_.end()) {
      if (job->state == Job::kQueued) {
        // Wanted before the worker came to it: decoded here, into the same texture.
        job->state = Job::kDecoding;
        lock.unlock();
        const bool decoded = DecodeInto(*job, nullptr);
        lock.lock();
        job->decoded = decoded;
        job->state = Job::kDone;
      }
      // Being decoded on the worker: its picture comes sooner than a second decode would.
      finished_.wait(lock, [&] { return job->state == Job::kDone; });
      Finish(job);
    }
  }
  if (const auto found = textures_.find(asset); found != textures_.end()) {
    found->second.used = true;
    return found->second.shown;
  }
  // Never prepared (or its decode failed): decoded now, and a failure told once.
  Shown shown;
  const std::optional<std::string> bytes = read_(asset, std::string::npos);
  SDL_Surface* surface = bytes ? DecodePng(*bytes, nullptr, error) : nullptr;
  if (!bytes) error = "cannot read it";
  if (surface != nullptr) {
    shown.opaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format);
    shown.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (shown.texture == nullptr) error = SDL_GetError();
    if (shown.texture != nullptr && shown.opaque) {
      SDL_SetTextureBlendMode(shown.texture, SDL_BLENDMODE_NONE);
    }
    SDL_FreeSurface(surface);
  }
  textures_[asset] = {shown, true};
  return shown;
}

std::size_t PictureStore::held() const {
  std::lock_guard lock(mutex_);
  return textures_.size() + jobs_.size();
}

}  // namespace qlx::sdl
