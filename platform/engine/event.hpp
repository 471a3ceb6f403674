#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace qlx::engine {

// A press event, as a button has one. Listeners bound by the scene run before those added by
// code, each group in the order of binding. A listener added for a member function of an
// object can be removed again by naming the same object and member.
class Event {
 public:
  using Listener = std::function<void()>;

  // What the scene binds: its wiring, run first.
  void AddSceneListener(Listener listener) { scene_.push_back({nullptr, std::move(listener)}); }

  // Listeners added by code, run after the scene's.
  void AddListener(Listener listener) { code_.push_back({nullptr, std::move(listener)}); }

  template <class T>
  void AddListener(T* object, void (T::*member)()) {
    code_.push_back({std::make_shared<MemberKey<T>>(object, member),
                     [object, member] { (object->*member)(); }});
  }

  // Removes every code listener bound to this object and member; nothing if there is none.
  template <class T>
  void RemoveListener(T* object, void (T::*member)()) {
    const MemberKey<T> key(object, member);
    std::erase_if(code_, [&key](const Binding& b) { return b.key && b.key->Equals(key); });
  }

  // Runs every listener. Listeners added or removed while it runs take effect next time.
  void Invoke() const;

  std::size_t ListenerCount() const { return scene_.size() + code_.size(); }

 private:
  struct Key {
    virtual ~Key() = default;
    virtual bool Equals(const Key& other) const = 0;
  };
  template <class T>
  struct MemberKey final : Key {
    MemberKey(T* o, void (T::*m)()) : object(o), member(m) {}
    bool Equals(const Key& other) const override {
      const auto* same = dynamic_cast<const MemberKey*>(&other);
      return same != nullptr && same->object == object && same->member == member;
    }
    T* object;
    void (T::*member)();
  };
  struct Binding {
    std::shared_ptr<const Key> key;
    Listener call;
  };

  std::vector<Binding> scene_;
  std::vector<Binding> code_;
};

inline void Event::Invoke() const {
  std::vector<Listener> calls;
  calls.reserve(ListenerCount());
  for (const Binding& b : scene_)
    calls.push_back(b.call);
  for (const Binding& b : code_)
    calls.push_back(b.call);
  for (const Listener& call : calls)
    call();
}

}  // namespace qlx::engine
