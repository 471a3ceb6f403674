#include "platform/engine/engine.hpp"

#include <algorithm>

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
      resources_(std::move(config.resourceRoot)),
      application_(std::move(config.application), backend) {
  scheduler_.SetErrorReporter(&ReportRoutineError, &log_);
  prefs_ = std::make_unique<Preferences>(std::move(config.preferencesFile), log_);
  now_ = backend.Now();
  scheduler_.SetNow(now_);
  root_ = std::make_unique<SceneObject>(*this, "Scene", nullptr);
}

Engine::~Engine() {
  root_.reset();
}

void Engine::Unregister(Component* component) {
  scheduler_.StopAll(component);
  std::replace(components_.begin(), components_.end(), component, static_cast<Component*>(nullptr));
}

void Engine::StartScene() {
  scene_started_ = true;
  // Everything is enabled before anything starts, so that a Start can rely on its neighbours.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c != nullptr && c->gameObject().activeInHierarchy()) {
      Guarded("error in OnEnable of " + c->gameObject().name(), [c] { c->OnEnable(); });
    }
  }
  StartPending();
}

void Engine::StartPending() {
  // Indexed: a Start may add components, which start in the same pass.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c == nullptr || c->started_ || !c->gameObject().activeInHierarchy()) continue;
    c->started_ = true;
    Guarded("error in Start of " + c->gameObject().name(), [c] { c->Start(); });
  }
}

void Engine::RunFrame() {
  now_ = std::max(now_, backend_->Now());
  scheduler_.SetNow(now_);
  input_.BeginFrame();
  backend_->PollInput(input_);
  for (const CanvasPoint& tap : input_.taps()) {
    if (Button* button = ButtonAt(*root_, tap)) button->Tap();
  }
  // Tasks posted while these run wait for the next frame.
  std::vector<std::function<void()>> tasks;
  tasks.swap(posted_);
  for (const auto& task : tasks)
    Guarded("error in a platform answer", task);
  StartPending();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c == nullptr || !c->started_ || !c->gameObject().activeInHierarchy()) continue;
    Guarded("error in Update of " + c->gameObject().name(), [c] { c->Update(); });
  }
  scheduler_.ResumeDue();
  backend_->Draw(*root_);
  scheduler_.ResumeEndOfFrame();
  scheduler_.Sweep();
  std::erase(components_, nullptr);
  ++frames_;
}

std::vector<std::string> Engine::TakeSoundsStarted() {
  std::vector<std::string> taken;
  taken.swap(sounds_started_);
  return taken;
}

}  // namespace qlx::engine
