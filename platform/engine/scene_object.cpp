#include "platform/engine/scene_object.hpp"

#include "platform/engine/engine.hpp"

namespace qlx::engine {

Component::~Component() {
  if (object_ != nullptr) object_->engine().Unregister(this);
}

Engine& Component::engine() const {
  return object_->engine();
}

const std::string& Component::name() const {
  return name_.empty() ? object_->name() : name_;
}

void Component::StartCoroutine(Routine routine) {
  engine().scheduler().Start(this, std::move(routine));
}

void Component::StopAllCoroutines() {
  engine().scheduler().StopAll(this);
}

SceneObject::SceneObject(Engine& engine, std::string name, SceneObject* parent)
    : engine_(&engine), name_(std::move(name)), parent_(parent) {}

SceneObject::~SceneObject() {
  // Components go before the children's, latest first, as a scene is torn down.
  while (!components_.empty())
    components_.pop_back();
  while (!children_.empty())
    children_.pop_back();
}

SceneObject& SceneObject::AddChild(std::string name) {
  children_.push_back(std::make_unique<SceneObject>(*engine_, std::move(name), this));
  return *children_.back();
}

void SceneObject::DestroyChild(SceneObject& child) {
  std::erase_if(children_, [&child](const auto& owned) { return owned.get() == &child; });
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
  const bool now = activeInHierarchy();
  if (was != now) NotifyActivation(now);
}

void SceneObject::NotifyActivation(bool now_active) {
  // Before the scene starts, StartScene enables whatever is active then.
  if (!engine_->sceneStarted()) return;
  for (const auto& c : components_) {
    if (now_active) {
      c->OnEnable();
    } else {
      c->OnDisable();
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
  engine_->Register(component.get());
  components_.push_back(std::move(component));
}

}  // namespace qlx::engine
