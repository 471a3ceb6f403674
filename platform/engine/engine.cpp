// The engine's frame.
#include "platform/engine/engine.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/layout.hpp"

namespace qlx::engine {

namespace {

void ReportRoutineError(void* context, const std::string& message) {
  static_cast<Log*>(context)->Error(message);
}

}  // namespace

Engine::Engine(Backend& backend, EngineConfig config)
    : backend_(&backend),
      random_(config.seed),
      resources_(backend),
      application_(std::move(config.application), backend) {
  scheduler_.SetErrorReporter(&ReportRoutineError, &log_);
  std::filesystem::path prefs_file = std::move(config.preferencesFile);
  if (prefs_file.empty() && config.preferencesInDataFolder &&
      !application_.persistentDataPath().empty()) {
    prefs_file = application_.persistentDataPath() / "prefs.json";
  }
  prefs_ = std::make_unique<Preferences>(std::move(prefs_file), log_);
  now_ = backend.Now();
  scheduler_.SetNow(now_);
}

Engine::~Engine() {
  if (scene_ != nullptr) {
    // A scene must go before the engine it runs on (declare it after the engine).
    log_.Error("the engine was destroyed before its scene");
  }
}

void Engine::Attach(Scene* scene) {
  if (scene_ != nullptr) throw std::logic_error("the engine runs one scene at a time");
  scene_ = scene;
}

void Engine::Detach(Scene* scene) {
  if (scene_ == scene) scene_ = nullptr;
}

void Engine::StartScene() {
  if (scene_ != nullptr) scene_->Start();
}

void Engine::Post(Lifetime owner, std::function<void()> task) {
  posted_.push_back({std::move(owner), std::move(task)});
}

void Engine::RunFrame() {
  if (scene_ == nullptr) return;
  now_ = std::max(now_, backend_->Now());
  scheduler_.SetNow(now_);
  input_.BeginFrame();
  backend_->PollInput(input_);
  for (const CanvasPoint& tap : input_.taps()) {
    if (Button* button = ButtonAt(scene_->root(), tap)) button->Tap();
  }
  // Tasks posted while these run wait for the next frame.
  std::vector<Posted> tasks;
  tasks.swap(posted_);
  for (const Posted& posted : tasks) {
    if (posted.owner.alive()) Guarded("error in a platform answer", posted.task);
  }
  scene_->StartPending();
  scene_->UpdateActive();
  scheduler_.ResumeDue();
  backend_->Draw(scene_->root());
  scheduler_.ResumeEndOfFrame();
  scheduler_.Sweep();
  scene_->Sweep();
  ++frames_;
}

std::vector<std::string> Engine::TakeSoundsStarted() {
  std::vector<std::string> taken;
  taken.swap(sounds_started_);
  return taken;
}

}  // namespace qlx::engine
