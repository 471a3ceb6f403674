// Routines: C++20 coroutines that a component starts and the engine resumes after their waits.
#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/time.hpp"

namespace qlx::engine {

class Component;
class Scheduler;

// A routine. Write routines as member functions returning Routine, with parameters taken by
// value (a reference or a capturing lambda would dangle across a wait).
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wake { Ready, AtTime, EndOfFrame };

  struct promise_type {
    Scheduler* scheduler = nullptr;
    Wake wake = Wake::Ready;
    Micros deadline = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // Suspended at first, so that the scheduler owns it before its first step runs.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Kept alive at the end: the scheduler destroys the frame, never the routine itself.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Resumes the routine at the first frame whose engine time has reached now + the wait. The
// wait is whole microseconds: `WaitForSeconds{1s}`, `WaitForSeconds{250ms}`. A float of
// seconds does not compile, since it would land early or late by its rounding.
struct WaitForSeconds {
  WaitForSeconds(std::chrono::microseconds wait) : micros(wait.count()) {}  // NOLINT
  WaitForSeconds(float) = delete;
  WaitForSeconds(double) = delete;

  Micros micros;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes the routine after this frame's drawing (or the next frame's, when it is already there).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// A started routine, as its starter sees it: whether it has ended, and a way to stop it.
// Harmless after the routine (or the whole engine) is gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool done() const;
  void Stop();

 private:
  friend class Scheduler;
  struct State {
    std::uint64_t id = 0;
    bool finished = false;
  };
  RoutineHandle(Scheduler* scheduler, std::weak_ptr<State> state)
      : scheduler_(scheduler), state_(std::move(state)) {}
  Scheduler* scheduler_ = nullptr;
  std::weak_ptr<State> state_;
};

// Runs the routines of all components, on the main thread only. The rules that keep it safe:
// - a routine started during a pass waits for the next pass;
// - a routine is never destroyed while it runs: stopping it marks it, and the frame frees it
//   after its resumes are done (Sweep);
// - a routine that ends, normally or by an error, is freed by the next Sweep, and its error is
//   reported, never dropped.
class Scheduler {
 public:
  using ErrorReporter = void (*)(void* context, const std::string& message);

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  ~Scheduler();

  void SetNow(Micros now) { now_ = now; }
  Micros now() const { return now_; }
  void SetErrorReporter(ErrorReporter reporter, void* context) {
    reporter_ = reporter;
    reporter_context_ = context;
  }

  // Runs the routine's first step at once; keeps it if it waits.
  RoutineHandle Start(const Component* owner, Routine routine);
  void StopAll(const Component* owner);

  // One pass over the routines due at the current time; those that start or re-wait during the
  // pass wait for the next one.
  void ResumeDue();
  void ResumeEndOfFrame();
  // Frees the frames of finished and stopped routines. Call outside the passes.
  void Sweep();

  // Routines that have neither ended nor been stopped.
  std::size_t size() const;
  // Routine frames still held, ended ones included until the next Sweep.
  std::size_t held() const { return entries_.size(); }
  // When a routine next wants a frame: the earliest deadline, `now` for one waiting on the end
  // of a frame, nothing when none waits. Lets a window sleep until then.
  std::optional<Micros> NextWake() const;

 private:
  friend class RoutineHandle;
  struct Entry {
    const Component* owner;
    Routine::Handle handle;
    std::shared_ptr<RoutineHandle::State> state;
    bool running = false;
    bool stopped = false;
  };
  void Step(std::size_t index);
  void Pass(Routine::Wake wake);
  void Stop(std::uint64_t id);
  void MarkStopped(Entry& e);

  std::vector<Entry> entries_;
  Micros now_ = 0;
  int depth_ = 0;
  std::uint64_t next_id_ = 1;
  ErrorReporter reporter_ = nullptr;
  void* reporter_context_ = nullptr;
};

}  // namespace qlx::engine
