#include "platform/engine/scheduler.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {
constexpr double kTimeTolerance = 1e-9;
}

namespace detail {
void beginWait(Sequence::promise_type& p, WaitKind kind, double seconds) {
  p.wait = kind;
  const Time& t = p.scheduler->time();
  switch (kind) {
    case WaitKind::GameSeconds: p.until = t.time() + seconds; break;
    case WaitKind::RealSeconds: p.until = t.realtimeSinceStartup() + seconds; break;
    case WaitKind::NextFrame: p.afterFrame = t.frameCount(); break;
    case WaitKind::NextPhysicsStep: p.afterStep = p.scheduler->physicsSteps(); break;
    case WaitKind::None: break;
  }
}
}  // namespace detail

Scheduler::Scheduler(Time& time, Log& log) : time_(time), log_(log) {}

Scheduler::~Scheduler() {
  for (auto& r : sequences_)
    if (r.handle) r.handle.destroy();
}

uint64_t Scheduler::invoke(Component* owner, double seconds, std::function<void()> fn) {
  uint64_t id = nextCallId_++;
  calls_.push_back(Call{id, owner, time_.time() + std::max(0.0, seconds), std::move(fn)});
  return id;
}

void Scheduler::cancelInvoke(uint64_t id) {
  for (auto& c : calls_)
    if (c.id == id) c.cancelled = true;
  sweep();
}

void Scheduler::cancelInvokes(const Component* owner) {
  for (auto& c : calls_)
    if (c.owner == owner) c.cancelled = true;
  sweep();
}

bool Scheduler::isInvoking(const Component* owner) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.owner == owner && !c.cancelled; });
}

void Scheduler::start(Component* owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return;
  h.promise().scheduler = this;
  sequences_.push_back(Running{h, owner});
  ++depth_;
  resume(sequences_.size() - 1);
  --depth_;
  sweep();
}

void Scheduler::cancel(Running& r) {
  r.cancelled = true;
  if (r.handle && r.handle != running_) {
    r.handle.destroy();
    r.handle = {};
  }
}

void Scheduler::stopSequences(const Component* owner) {
  for (auto& r : sequences_)
    if (r.owner == owner && !r.cancelled) cancel(r);
  sweep();
}

void Scheduler::forget(const Component* owner) {
  for (auto& c : calls_)
    if (c.owner == owner) c.cancelled = true;
  stopSequences(owner);
}

bool Scheduler::waitOver(const Sequence::promise_type& p, bool physicsPass) const {
  switch (p.wait) {
    case WaitKind::GameSeconds: return !physicsPass && time_.time() + kTimeTolerance >= p.until;
    case WaitKind::RealSeconds: return !physicsPass && time_.realtimeSinceStartup() + kTimeTolerance >= p.until;
    case WaitKind::NextFrame: return !physicsPass && time_.frameCount() > p.afterFrame;
    case WaitKind::NextPhysicsStep: return physicsPass && physicsSteps_ > p.afterStep;
    case WaitKind::None: return !physicsPass;
  }
  return false;
}

void Scheduler::resume(size_t index) {
  Sequence::Handle h = sequences_[index].handle;
  Sequence::Handle outer = running_;
  running_ = h;
  h.promise().wait = WaitKind::None;
  h.resume();
  running_ = outer;
  // The vector may have grown while the sequence ran: look the entry up again.
  Running& r = sequences_[index];
  if (h.done()) {
    if (h.promise().failure) {
      try {
        std::rethrow_exception(h.promise().failure);
      } catch (const std::exception& e) {
        log_.error(std::string("A timed sequence stopped with an error: ") + e.what());
      } catch (...) {
        log_.error("A timed sequence stopped with an unknown error");
      }
    }
    h.destroy();
    r.handle = {};
  } else if (r.cancelled) {
    h.destroy();
    r.handle = {};
  }
}

void Scheduler::runFramePass() {
  ++depth_;
  size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    Running& r = sequences_[i];
    if (!r.handle || r.cancelled) continue;
    if (waitOver(r.handle.promise(), false)) resume(i);
  }
  // Delayed calls due now, earliest first; calls added meanwhile wait for the next pass.
  std::vector<size_t> due;
  for (size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].cancelled && time_.time() + kTimeTolerance >= calls_[i].due) due.push_back(i);
  std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) { return calls_[a].due < calls_[b].due; });
  for (size_t i : due) {
    if (calls_[i].cancelled) continue;
    calls_[i].cancelled = true;
    auto fn = std::move(calls_[i].fn);
    fn();
  }
  --depth_;
  sweep();
}

void Scheduler::runPhysicsPass() {
  ++physicsSteps_;
  ++depth_;
  size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    Running& r = sequences_[i];
    if (!r.handle || r.cancelled) continue;
    if (waitOver(r.handle.promise(), true)) resume(i);
  }
  --depth_;
  sweep();
}

void Scheduler::sweep() {
  if (depth_ > 0) return;
  std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

size_t Scheduler::pendingCalls() const {
  return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

size_t Scheduler::runningSequences() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return r.handle && !r.cancelled; }));
}

}  // namespace platform
