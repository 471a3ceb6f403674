#include "platform/engine/routine.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace qlx::engine {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  Routine::promise_type& p = h.promise();
  p.wake = Routine::Wake::AtTime;
  p.deadline = p.scheduler->now() + SecondsToMicros(seconds);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wake = Routine::Wake::EndOfFrame;
}

Scheduler::~Scheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

void Scheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().scheduler = this;
  entries_.push_back({owner, h});
  Step(entries_.size() - 1);
  if (depth_ == 0) Sweep();
}

void Scheduler::Step(std::size_t index) {
  ++depth_;
  entries_[index].running = true;
  Routine::Handle h = entries_[index].handle;
  h.promise().wake = Routine::Wake::Ready;
  h.resume();
  // The vector may have grown during the step: index again.
  Entry& e = entries_[index];
  e.running = false;
  --depth_;
  if (h.promise().error && reporter_ != nullptr) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    reporter_(reporter_context_, "a routine stopped with an error: " + what);
  }
  if (h.done()) e.stopped = true;  // freed by the next Sweep
}

void Scheduler::StopAll(const Component* owner) {
  for (Entry& e : entries_) {
    if (e.owner != owner || !e.handle) continue;
    e.stopped = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

void Scheduler::Pass(Routine::Wake wake) {
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (e.stopped || !e.handle || e.running) continue;
    const Routine::promise_type& p = e.handle.promise();
    if (p.wake != wake) continue;
    if (wake == Routine::Wake::AtTime && p.deadline > now_) continue;
    Step(i);
  }
}

void Scheduler::ResumeDue() {
  Pass(Routine::Wake::AtTime);
}
void Scheduler::ResumeEndOfFrame() {
  Pass(Routine::Wake::EndOfFrame);
}

void Scheduler::Sweep() {
  if (depth_ != 0) return;
  std::erase_if(entries_, [](Entry& e) {
    if (!e.stopped || e.running) return false;
    if (e.handle) e.handle.destroy();
    return true;
  });
}

std::optional<Micros> Scheduler::NextWake() const {
  std::optional<Micros> wake;
  for (const Entry& e : entries_) {
    if (e.stopped || !e.handle) continue;
    const Routine::promise_type& p = e.handle.promise();
    const Micros at = p.wake == Routine::Wake::AtTime ? p.deadline : now_;
    if (!wake || at < *wake) wake = at;
  }
  return wake;
}

std::size_t Scheduler::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace qlx::engine
