// The scheduler that resumes routines frame by frame.
#include "platform/engine/routine.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace qlx::engine {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  Routine::promise_type& p = h.promise();
  p.wake = Routine::Wake::AtTime;
  p.deadline = p.scheduler->now() + micros;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wake = Routine::Wake::EndOfFrame;
}

bool RoutineHandle::done() const {
  const auto state = state_.lock();
  return !state || state->finished;
}

void RoutineHandle::Stop() {
  if (const auto state = state_.lock()) scheduler_->Stop(state->id);
}

Scheduler::~Scheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

RoutineHandle Scheduler::Start(const Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  h.promise().scheduler = this;
  auto state = std::make_shared<RoutineHandle::State>();
  state->id = next_id_++;
  entries_.push_back({owner, h, state});
  RoutineHandle handle(this, state);
  Step(entries_.size() - 1);
  if (depth_ == 0) Sweep();
  return handle;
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
  if (h.promise().error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    h.promise().error = nullptr;
    if (reporter_ != nullptr)
      reporter_(reporter_context_, "a routine stopped with an error: " + what);
  }
  if (h.done()) MarkStopped(e);  // freed by the next Sweep
}

void Scheduler::MarkStopped(Entry& e) {
  e.stopped = true;
  e.state->finished = true;
}

void Scheduler::StopAll(const Component* owner) {
  for (Entry& e : entries_) {
    if (e.owner == owner && !e.stopped) MarkStopped(e);
  }
  Sweep();
}

void Scheduler::Stop(std::uint64_t id) {
  for (Entry& e : entries_) {
    if (e.state->id == id && !e.stopped) MarkStopped(e);
  }
  Sweep();
}

void Scheduler::Pass(Routine::Wake wake) {
  // Only the routines that were there when the pass began: one started or re-waiting during
  // the pass waits for the next.
  const std::size_t count = entries_.size();
  std::vector<std::uint64_t> due;
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (e.stopped || e.running) continue;
    const Routine::promise_type& p = e.handle.promise();
    if (p.wake != wake) continue;
    if (wake == Routine::Wake::AtTime && p.deadline > now_) continue;
    due.push_back(e.state->id);
  }
  for (const std::uint64_t id : due) {
    // A step may stop others (or start new ones): look each one up again.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [id](const Entry& e) { return e.state->id == id; });
    if (it == entries_.end() || it->stopped || it->running) continue;
    Step(static_cast<std::size_t>(it - entries_.begin()));
  }
}

void Scheduler::ResumeDue() {
  Pass(Routine::Wake::AtTime);
}
void Scheduler::ResumeEndOfFrame() {
  Pass(Routine::Wake::EndOfFrame);
}

void Scheduler::Sweep() {
  if (depth_ != 0) return;  // a routine is running: never free a frame under it
  std::erase_if(entries_, [](Entry& e) {
    if (!e.stopped || e.running) return false;
    e.handle.destroy();
    return true;
  });
}

std::optional<Micros> Scheduler::NextWake() const {
  std::optional<Micros> wake;
  for (const Entry& e : entries_) {
    if (e.stopped) continue;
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
