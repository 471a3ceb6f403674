// Widget fields that a back end draws: every change moves one version counter, so a window
// redraws exactly when something it shows has changed.
#pragma once

#include <concepts>
#include <cstdint>
#include <ostream>
#include <type_traits>
#include <utility>

namespace qlx::engine {

// Moves on with every change to anything a scene draws (a drawn field, an object shown or
// hidden, an object or component added or removed). Main thread only.
std::uint64_t DrawVersion();
void MarkDrawChanged();

template <class T>
concept PointerLike = requires(const T& t) {
  t.operator->();
};

// A field that a back end draws. It reads like the value it holds; assigning a different value
// marks the scene changed, and nothing can change it behind the counter's back (members are
// read-only through it: assign a whole new value instead).
template <class T>
class Drawn {
 public:
  Drawn() = default;
  Drawn(T value) : value_(std::move(value)) {}  // NOLINT: reads like the plain field
  Drawn(const Drawn&) = default;

  Drawn& operator=(T value) {
    if (!(value == value_)) {
      value_ = std::move(value);
      MarkDrawChanged();
    }
    return *this;
  }
  Drawn& operator=(const Drawn& other) { return *this = other.value_; }

  template <class U>
  requires requires(T t, const U& u) { t += u; }
  Drawn& operator+=(const U& more) {
    value_ += more;
    MarkDrawChanged();
    return *this;
  }

  operator const T&() const { return value_; }  // NOLINT: reads like the plain field
  const T& get() const { return value_; }

  // `label.text->size()`, `image.sprite->name`: pointer-like values pass the arrow on.
  const T* operator->() const requires(!PointerLike<T>) { return &value_; }
  const T& operator->() const requires PointerLike<T> { return value_; }
  explicit operator bool() const
      requires(!std::same_as<T, bool> && requires(const T& t) { static_cast<bool>(t); }) {
    return static_cast<bool>(value_);
  }

  friend bool operator==(const Drawn& a, const T& b) { return a.value_ == b; }
  friend bool operator==(const Drawn& a, const Drawn& b) { return a.value_ == b.value_; }
  friend std::ostream& operator<<(std::ostream& out, const Drawn& d) requires
      requires(std::ostream& o, const T& t) {
    o << t;
  }
  { return out << d.value_; }

 private:
  T value_{};
};

}  // namespace qlx::engine
