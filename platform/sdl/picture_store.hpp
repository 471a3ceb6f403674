// The window's pictures: decoded ahead on a worker thread straight into their textures, ready
// in a frame before they show, and given back when nothing shows them and nothing wants them
// soon.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace qlx::sdl {

class PictureStore {
 public:
  // `read` gives an asset's bytes, at most `limit` of them, and is called on the worker too.
  // `decoded` is called on the worker when a picture is ready, so that an idle main loop wakes
  // to take it.
  using ReadAsset =
      std::function<std::optional<std::string>(const std::string& asset, std::size_t limit)>;
  PictureStore(SDL_Renderer* renderer, ReadAsset read, std::function<void()> decoded);
  // A decode still running is abandoned between two rows, not waited for.
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // Wanted soon: its texture is made now from what the file's start says (its size, and no
  // alpha channel for an opaque picture, which is then copied rather than blended) and locked,
  // the worker decodes into it, and a later UploadDecoded hands it to the renderer. Kept until it
  // has been shown.
  void Prepare(const std::string& asset);
  // Nothing is decoded, and no texture made for it, before this (the window calls it from its
  // second frame on): the start has the machine to itself.
  void StartDecoding();
  // On the main thread, in a frame that has time: the textures decoded since are unlocked.
  void UploadDecoded();

  // The pictures drawn between BeginFrame and EndFrame stay; at EndFrame the others are freed,
  // unless they are wanted soon.
  void BeginFrame();
  void EndFrame();
  // The texture to draw now, and whether it is opaque (drawn without blending at full
  // strength). A picture being decoded is waited for; one never prepared is decoded on the spot.
  // Null, with `error` saying why once, for a picture that cannot be read.
  struct Shown {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
  };
  Shown Texture(const std::string& asset, std::string& error);

  // Textures held now, ready or being decoded.
  std::size_t held() const;

 private:
  struct Held {
    Shown shown;
    bool used = true;
  };
  // A texture locked for the worker to decode into (made when decoding starts, if the job came
  // before).
  struct Job {
    std::string asset;
    SDL_Texture* texture = nullptr;
    unsigned char* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    enum State { kQueued, kDecoding, kDone } state = kQueued;
    bool decoded = false;
    bool opaque = false;
  };
  // The job's texture, made and locked for the decode; false when it cannot be made.
  bool MakeTexture(Job& job);
  void Work();
  bool DecodeInto(Job& job, const std::atomic<bool>* stop);
  // Unlocks a finished job's texture and holds it (or frees it when the decode failed).
  void Finish(std::list<Job>::iterator job);

  SDL_Renderer* renderer_;
  ReadAsset read_;
  std::function<void()> decoded_callback_;
  std::unordered_map<std::string, Held> textures_;
  std::set<std::string> wanted_;  // prepared and not shown yet

  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;  // a job is done
  std::list<Job> jobs_;               // their places do not move while the worker decodes
  bool decoding_ = false;
  std::atomic<bool> stop_ = false;
};

}  // namespace qlx::sdl
