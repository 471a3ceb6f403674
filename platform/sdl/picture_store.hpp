// The window's pictures: decoded ahead on a worker thread, made textures on the main thread in
// a frame before they show, and given back when nothing shows them and nothing wants them soon.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace qlx::sdl {

class PictureStore {
 public:
  // `read` gives an asset's bytes and is called on the worker too. `decoded` is called on the
  // worker when a picture is ready, so that an idle main loop wakes to upload it.
  using ReadAsset = std::function<std::optional<std::string>(const std::string& asset)>;
  PictureStore(SDL_Renderer* renderer, ReadAsset read, std::function<void()> decoded);
  // A decode still running is abandoned between two rows, not waited for.
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // Wanted soon: decoded on the worker, uploaded by a later UploadDecoded, and kept until it has
  // been shown.
  void Prepare(const std::string& asset);
  // The worker decodes nothing before this: until the window's first frame is out, the start
  // has the machine to itself.
  void StartDecoding();
  // On the main thread, in a frame that has time: the pictures decoded since become textures.
  void UploadDecoded();

  // The pictures drawn between BeginFrame and EndFrame stay; at EndFrame the others are freed,
  // unless they are wanted soon.
  void BeginFrame();
  void EndFrame();
  // The texture to draw now, decoded on the spot if it was never prepared. Null, with `error`
  // saying why, for a picture that cannot be read.
  SDL_Texture* Texture(const std::string& asset, std::string& error);

  // Textures and decoded pictures held now.
  std::size_t held() const;

 private:
  struct Held {
    SDL_Texture* texture = nullptr;
    bool used = true;
  };
  void Decode();
  SDL_Texture* Upload(SDL_Surface* surface);

  SDL_Renderer* renderer_;
  ReadAsset read_;
  std::function<void()> decoded_callback_;
  std::unordered_map<std::string, Held> textures_;
  std::set<std::string> wanted_;  // prepared and not shown yet

  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> to_decode_;
  std::map<std::string, SDL_Surface*> decoded_;
  bool decoding_ = false;
  std::atomic<bool> stop_ = false;
};

}  // namespace qlx::sdl
