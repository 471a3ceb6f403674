// Weak tokens that say whether an owner still exists: what lets a listener, a posted answer or
// a routine end with the component it belongs to.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace qlx::engine {

// Held by whoever calls into an owner later; says whether the owner is still there. An empty
// Lifetime belongs to nobody and is always alive (for callers that outlive everything).
class Lifetime {
 public:
  Lifetime() = default;
  explicit Lifetime(std::weak_ptr<const void> token) : token_(std::move(token)), owned_(true) {}

  bool alive() const { return !owned_ || !token_.expired(); }

 private:
  std::weak_ptr<const void> token_;
  bool owned_ = false;
};

// What an owner keeps alive for as long as it exists.
class LifetimeSource {
 public:
  LifetimeSource() : token_(std::make_shared<char>()) {}
  LifetimeSource(const LifetimeSource&) = delete;
  LifetimeSource& operator=(const LifetimeSource&) = delete;

  Lifetime lifetime() const { return Lifetime(token_); }
  // Ends the lifetime now (an owner being torn down ends it before its parts go).
  void End() { token_.reset(); }

 private:
  std::shared_ptr<const void> token_;
};

// An answer that a platform service gives later: the call and the owner it belongs to. The
// service posts it to the engine, which drops it when the owner has gone.
template <class T>
struct Reply {
  Lifetime owner;
  std::function<void(T)> call;
};

}  // namespace qlx::engine
