#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.hpp"
#include "platform/engine/backend.hpp"
#include "platform/engine/input.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/preferences.hpp"
#include "platform/engine/random.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/scene_object.hpp"

namespace qlx::engine {

struct EngineConfig {
  ApplicationInfo application;
  std::filesystem::path resourceRoot;  // the shipped data folder
  std::uint64_t seed = 0;
  // The preference file; empty keeps preferences in memory only.
  std::filesystem::path preferencesFile;
};

// Owns the scene and runs it: the start of the scene, then one frame at a time.
//
// A frame: input, then Update of every active component, then the routines due at this
// frame's time, then drawing, then the routines waiting for the end of the frame.
class Engine {
 public:
  Engine(Backend& backend, EngineConfig config);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  SceneObject& root() { return *root_; }
  Backend& backend() { return *backend_; }
  Log& log() { return log_; }
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  Preferences& prefs() { return *prefs_; }
  Resources& resources() { return resources_; }
  Application& application() { return application_; }
  Input& input() { return input_; }

  // Engine time of the current frame, in seconds and in microseconds.
  double time() const { return MicrosToSeconds(now_); }
  Micros now() const { return now_; }
  std::int64_t frameCount() const { return frames_; }
  bool sceneStarted() const { return scene_started_; }

  // Runs Start of every component whose object is active, in creation order. An exception
  // that leaves a Start is logged and the next component starts, as an engine does.
  void StartScene();
  void RunFrame();

  // Runs `action`, logging an exception that leaves it instead of letting it end the game.
  // `what` names the action in the log line.
  template <class F>
  void Guarded(const std::string& what, F&& action) {
    try {
      action();
    } catch (const std::exception& e) {
      log_.Error(what + ": " + e.what());
    }
  }

  // Runs `task` on the main thread at the start of the next frame: how platform services hand
  // their answers back, never inside the call that asked.
  void Post(std::function<void()> task) { posted_.push_back(std::move(task)); }
  bool HasPosted() const { return !posted_.empty(); }

  // Audio sources started since the last call, by object name (for the automation dump).
  void RecordSound(const std::string& source) { sounds_started_.push_back(source); }
  std::vector<std::string> TakeSoundsStarted();

 private:
  friend class Component;
  friend class SceneObject;
  void Register(Component* component) { components_.push_back(component); }
  void Unregister(Component* component);
  void StartPending();

  Backend* backend_;
  Log log_;
  Scheduler scheduler_;
  Random random_;
  std::unique_ptr<Preferences> prefs_;
  Resources resources_;
  Application application_;
  Input input_;
  Micros now_ = 0;
  std::int64_t frames_ = 0;
  bool scene_started_ = false;
  std::vector<std::string> sounds_started_;
  std::vector<std::function<void()>> posted_;
  // Creation order; a destroyed component leaves a null until the frame ends.
  std::vector<Component*> components_;
  // Last: the scene goes first, while everything its components use still exists.
  std::unique_ptr<SceneObject> root_;
};

}  // namespace qlx::engine
