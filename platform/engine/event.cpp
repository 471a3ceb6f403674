// Events and their connections.
#include "platform/engine/event.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qlx::engine {

namespace detail {

struct EventState {
  struct Binding {
    std::uint64_t id;
    bool scene;
    std::shared_ptr<const Event::Key> key;
    Event::Listener call;
    Lifetime owner;
  };
  std::vector<Binding> bindings;  // scene listeners first, each group in binding order
  std::uint64_t next_id = 1;

  void Erase(std::uint64_t id) {
    std::erase_if(bindings, [id](const Binding& b) { return b.id == id; });
  }
  bool Has(std::uint64_t id) const {
    return std::any_of(bindings.begin(), bindings.end(),
                       [id](const Binding& b) { return b.id == id; });
  }
};

}  // namespace detail

Connection::Connection(Connection&& other) noexcept
    : event_(std::move(other.event_)), id_(other.id_) {
  other.id_ = 0;
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    Disconnect();
    event_ = std::move(other.event_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void Connection::Disconnect() {
  if (id_ == 0) return;
  if (const auto event = event_.lock()) event->Erase(id_);
  id_ = 0;
  event_.reset();
}

bool Connection::connected() const {
  const auto event = event_.lock();
  return event && id_ != 0 && event->Has(id_);
}

Event::Event() : state_(std::make_shared<detail::EventState>()) {}

Connection Event::Add(bool scene, std::shared_ptr<const Key> key, Listener call, Lifetime owner) {
  const std::uint64_t id = state_->next_id++;
  detail::EventState::Binding binding{id, scene, std::move(key), std::move(call), owner};
  auto& bindings = state_->bindings;
  if (scene) {
    // After the scene's last listener, before the first one added by code.
    const auto first_code =
        std::find_if(bindings.begin(), bindings.end(), [](const auto& b) { return !b.scene; });
    bindings.insert(first_code, std::move(binding));
  } else {
    bindings.push_back(std::move(binding));
  }
  return Connection(state_, id);
}

void Event::RemoveMatching(const Key& key) {
  std::erase_if(state_->bindings, [&key](const auto& b) { return b.key && b.key->Equals(key); });
}

void Event::Invoke() const {
  // A copy, so that listeners may change the list; each one's owner is asked again just
  // before its turn, since an earlier listener may have destroyed it.
  const std::vector<detail::EventState::Binding> calls = state_->bindings;
  // One listener's error must not keep the others from running (a reset after a failed
  // reload, say): each runs, and the errors are passed on together once all have.
  std::string errors;
  for (const auto& binding : calls) {
    if (!binding.owner.alive()) continue;
    try {
      binding.call();
    } catch (const std::exception& e) {
      errors += (errors.empty() ? "" : "; ") + std::string(e.what());
    }
  }
  if (!errors.empty()) throw std::runtime_error(errors);
}

std::size_t Event::ListenerCount() const {
  return state_->bindings.size();
}

}  // namespace qlx::engine
