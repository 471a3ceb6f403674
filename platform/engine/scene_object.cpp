// Scene objects, components and the scene.
#include "platform/engine/scene_object.hpp"

#include <algorithm>

#include "platform/engine/drawn.hpp"
#include "platform/engine/engine.hpp"

namespace qlx::engine {

Component::~Component() {
  // First of all: nothing may call in from here on, not even from an invocation under way.
  life_.End();
  connections_.clear();
  if (object_ != nullptr) object_->scene().Unregister(this);
}

Engine& Component::engine() const {
  return object_->engine();
}

const std::string& Component::name() const {
  return name_.empty() ? object_->name() : name_;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!gameObject().activeInHierarchy()) {
    engine().log().Error("a routine of " + name() +
                         " cannot start: its object is not active in the scene");
    return {};
  }
  return engine().scheduler().Start(this, std::move(routine));
}

void Component::StopAllCoroutines() {
  engine().scheduler().StopAll(this);
}

void Component::KeepConnection(Connection connection) {
  // Listeners removed by name leave dead connections behind: forget those first.
  std::erase_if(connections_, [](const Connection& c) { return !c.connected(); });
  connections_.push_back(std::move(connection));
}

SceneObject::SceneObject(Scene& scene, std::string name, SceneObject* parent)
    : scene_(&scene), name_(std::move(name)), parent_(parent) {}

SceneObject::~SceneObject() {
  // Components go before the children's, latest first, as a scene is torn down.
  while (!components_.empty())
    components_.pop_back();
  while (!children_.empty())
    children_.pop_back();
}

Engine& SceneObject::engine() const {
  return scene_->engine();
}

SceneObject& SceneObject::AddChild(std::string name) {
  children_.push_back(std::make_unique<SceneObject>(*scene_, std::move(name), this));
  MarkDrawChanged();
  return *children_.back();
}

void SceneObject::DestroyChild(SceneObject& child) {
  std::erase_if(children_, [&child](const auto& owned) { return owned.get() == &child; });
  MarkDrawChanged();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->active_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  const bool was = activeInHierarchy();
  active_ = active;
  MarkDrawChanged();
  const bool now = activeInHierarchy();
  if (was != now) NotifyActivation(now);
}

void SceneObject::NotifyActivation(bool now_active) {
  // Before the scene starts, Scene::Start enables whatever is active then.
  if (!scene_->started()) return;
  for (const auto& c : components_) {
    if (now_active) {
      c->OnEnable();
    } else {
      c->OnDisable();
      c->StopAllCoroutines();  // an inactive object runs no routines
    }
  }
  for (const auto& child : children_) {
    if (child->active_) child->NotifyActivation(now_active);
  }
}

SceneObject* SceneObject::Find(std::string_view name) {
  if (name_ == name) return this;
  for (const auto& child : children_) {
    if (SceneObject* found = child->Find(name)) return found;
  }
  return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  scene_->Register(component.get());
  components_.push_back(std::move(component));
  MarkDrawChanged();
}

Scene::Scene(Engine& engine) : engine_(&engine) {
  root_ = std::make_unique<SceneObject>(*this, "Scene", nullptr);
  engine.Attach(this);
}

Scene::~Scene() {
  root_.reset();
  engine_->Detach(this);
}

void Scene::Unregister(Component* component) {
  engine_->scheduler().StopAll(component);
  std::replace(components_.begin(), components_.end(), component, static_cast<Component*>(nullptr));
}

void Scene::Start() {
  started_ = true;
  // Everything is enabled before anything starts, so that a Start can rely on its neighbours.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c != nullptr && c->gameObject().activeInHierarchy()) {
      engine_->Guarded("error in OnEnable of ", c->gameObject().name(), [c] { c->OnEnable(); });
    }
  }
  StartPending();
}

void Scene::StartPending() {
  // Indexed: a Start may add components, which start in the same pass.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c == nullptr || c->started_ || !c->gameObject().activeInHierarchy()) continue;
    c->started_ = true;
    engine_->Guarded("error in Start of ", c->gameObject().name(), [c] { c->Start(); });
  }
}

void Scene::UpdateActive() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c == nullptr || !c->started_ || !c->gameObject().activeInHierarchy()) continue;
    engine_->Guarded("error in Update of ", c->gameObject().name(), [c] { c->Update(); });
  }
}

void Scene::LateUpdateActive() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c == nullptr || !c->started_ || !c->gameObject().activeInHierarchy()) continue;
    engine_->Guarded("error in LateUpdate of ", c->gameObject().name(), [c] { c->LateUpdate(); });
  }
}

void Scene::Sweep() {
  std::erase(components_, nullptr);
}

}  // namespace qlx::engine
