#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/routine.hpp"

namespace qlx::engine {

class Engine;
class SceneObject;

// A piece of behaviour on a scene object. The engine calls Start once when the scene starts
// (or before the first frame in which its object is active), and Update once per frame while
// its object is active in the hierarchy.
class Component {
 public:
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& gameObject() const { return *object_; }
  // The name the automation interface knows it by: the name of the field that refers to it when
  // the scene gave one (an image on a button), else its object's.
  const std::string& name() const;
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const;

  // Runs the routine's first step now; the engine resumes it after its waits. The routine
  // belongs to this component and ends with it.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

  virtual void Start() {}
  virtual void Update() {}
  // Called when the object becomes active in the hierarchy, or stops being so.
  virtual void OnEnable() {}
  virtual void OnDisable() {}

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  std::string name_;
  bool started_ = false;
};

// An object of the scene: a name, an active flag, children and the components it owns.
class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name, SceneObject* parent);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

  SceneObject& AddChild(std::string name);
  // Destroys the child with everything on and inside it (their routines included).
  void DestroyChild(SceneObject& child);

  void SetActive(bool active);
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned));
    return component;
  }

  // The first component of type T on this object.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* found = dynamic_cast<T*>(c.get())) return found;
    }
    return nullptr;
  }

  // The first component of type T on this object or inside it, depth first from the object
  // itself, hidden objects included.
  template <class T>
  T* GetComponentInChildren() const {
    if (T* here = GetComponent<T>()) return here;
    for (const auto& child : children_) {
      if (T* below = child->GetComponentInChildren<T>()) return below;
    }
    return nullptr;
  }

  // This object or the first one inside it with this name, depth first.
  SceneObject* Find(std::string_view name);

  // Visits this object and everything inside it, depth first, in scene order.
  template <class F>
  void ForEachDepthFirst(F&& visit) {
    visit(*this);
    for (const auto& child : children_)
      child->ForEachDepthFirst(visit);
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  void Attach(std::unique_ptr<Component> component);
  void NotifyActivation(bool now_active);

  Engine* engine_;
  std::string name_;
  SceneObject* parent_;
  bool active_ = true;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace qlx::engine
