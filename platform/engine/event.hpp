// A press event with its listeners, and the connections that end a listener with its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/lifetime.hpp"

namespace qlx::engine {

namespace detail {
struct EventState;
}

// One listener's place in an event. Dropping the connection removes the listener; a connection
// that outlives its event does nothing.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect();
  bool connected() const;

 private:
  friend class Event;
  Connection(std::weak_ptr<detail::EventState> event, std::uint64_t id)
      : event_(std::move(event)), id_(id) {}
  std::weak_ptr<detail::EventState> event_;
  std::uint64_t id_ = 0;
};

// What may own listeners: it keeps their connections and says whether it still exists (a
// component).
template <class T>
concept ListenerOwner = requires(T& owner, Connection c) {
  owner.KeepConnection(std::move(c));
  { owner.lifetime() } -> std::same_as<Lifetime>;
};

// A press event, as a button has one. Listeners bound by the scene run before those added by
// code, each group in the order of binding. Every listener belongs to an owner: it is removed
// when the owner drops its connection, and it is never called once the owner has gone, not
// even from an invocation that was already running.
class Event {
 public:
  using Listener = std::function<void()>;

  Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // What the scene binds: its wiring, run first. The owner keeps the connection.
  template <ListenerOwner Owner>
  void AddSceneListener(Owner& owner, Listener listener) {
    owner.KeepConnection(Add(true, nullptr, std::move(listener), owner.lifetime()));
  }

  // A listener added by code, run after the scene's. The owner keeps the connection.
  template <ListenerOwner Owner>
  void AddListener(Owner& owner, Listener listener) {
    owner.KeepConnection(Add(false, nullptr, std::move(listener), owner.lifetime()));
  }

  // A member function of a component, which keeps the connection. It can be removed again by
  // naming the same object and member (the pause overlay's resume button needs this).
  template <ListenerOwner T>
  void AddListener(T* object, void (T::*member)()) {
    object->KeepConnection(Add(
        false, std::make_shared<MemberKey<T>>(object, member),
        [object, member] { (object->*member)(); }, object->lifetime()));
  }

  // A listener whose connection the caller keeps (tests, code outside the scene).
  Connection AddListener(Listener listener) {
    return Add(false, nullptr, std::move(listener), Lifetime());
  }

  // Removes every code listener bound to this object and member; nothing if there is none.
  template <class T>
  void RemoveListener(T* object, void (T::*member)()) {
    RemoveMatching(MemberKey<T>(object, member));
  }

  // Runs every listener. Listeners added or removed while it runs take effect next time; a
  // listener whose owner is gone by its turn is skipped. A listener that throws does not stop
  // the others: once all have run, their errors are thrown together as one.
  void Invoke() const;

  std::size_t ListenerCount() const;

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
  friend struct detail::EventState;

  Connection Add(bool scene, std::shared_ptr<const Key> key, Listener call, Lifetime owner);
  void RemoveMatching(const Key& key);

  std::shared_ptr<detail::EventState> state_;
};

}  // namespace qlx::engine
