/*
 * Runs delayed calls from a heap and resumes coroutine sequences from a vector, on the caller's
 * thread. A sequence runs as soon as it is started, then suspends with a wait that the frame pass
 * or the physics pass later finds to be over. Code run in a pass may start or cancel further work,
 * so finished sequences leave empty entries behind and cancelled calls are only marked. The
 * entries are removed once depth_ is back to zero at the end of a pass, which keeps indexes valid
 * meanwhile.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/guard.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {
// Summed frame times can fall just short: ten steps of 0.1 add up to 0.9999999999999999, which
// should still end a wait of one second.
constexpr double kTimeTolerance = 1e-9;
}

namespace detail {
// Turns a relative wait into a fixed point on the matching clock or counter, which waitOver
// compares against later.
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
  // Suspended coroutines don't free themselves. Entries already dropped have a null handle.
  for (auto& r : sequences_)
    if (r.handle) r.handle.destroy();
}

uint64_t Scheduler::invoke(Component* owner, double seconds, std::function<void()> fn) {
  uint64_t id = nextCallId_++;
  // A negative delay counts as zero. The owned flag tells a call made without an owner from one
  // whose owner has died, since the reference is empty in both cases.
  calls_.push_back(Call{time_.time() + std::max(0.0, seconds), id, owner, owner != nullptr, std::move(fn)});
  std::push_heap(calls_.begin(), calls_.end(), Later{});
  return id;
}

// Only marks the call, because taking it out would disturb the heap. dueNow_ is searched too, so a
// running call can cancel a later one of the same pass.
void Scheduler::cancelInvoke(uint64_t id) {
  for (auto& c : calls_)
    if (c.id == id) c.cancelled = true;
  for (auto& c : dueNow_)
    if (c.id == id) c.cancelled = true;
}

void Scheduler::cancelInvokes(const Component* owner) {
  if (!owner) return;
  for (auto& c : calls_)
    if (c.owner.get() == owner) c.cancelled = true;
  for (auto& c : dueNow_)
    if (c.owner.get() == owner) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component* owner) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return alive(c) && c.owner.get() == owner; });
}

void Scheduler::start(Component* owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return;
  // Must be set before the first resume, as beginWait reaches the clock through it.
  h.promise().scheduler = this;
  const uint64_t serial = nextSerial_++;
  // Serials only grow, so appending keeps the vector sorted for find.
  sequences_.push_back(Running{serial, h, owner, owner});
  if (owner) {
    ++owner->runningSequences_;
    byOwner_[owner].push_back(serial);
  }
  ++depth_;
  resume(sequences_.size() - 1);
  --depth_;
}

void Scheduler::cancel(Running& r) {
  if (r.cancelled) return;
  markStopped(r);
  if (r.handle && r.handle != running_) dropFrame(r);  // a running one is dropped when it suspends
}

void Scheduler::markStopped(Running& r) {
  if (r.cancelled) return;
  r.cancelled = true;
  if (!r.owner) return;
  // The count lives in the owner, so it is touched only while the reference resolves; below, the
  // pointer serves merely as a key.
  if (r.ownerRef) --r.owner->runningSequences_;
  // Also when the owner went away unannounced: its address may be reused.
  if (auto it = byOwner_.find(r.owner); it != byOwner_.end()) {
    std::erase(it->second, r.serial);
    if (it->second.empty()) byOwner_.erase(it);
  }
}

Scheduler::Running* Scheduler::find(uint64_t serial) {
  // The result points into sequences_ and is good only until that vector changes.
  auto it = std::lower_bound(sequences_.begin(), sequences_.end(), serial, [](const Running& r, uint64_t s) { return r.serial < s; });
  return it != sequences_.end() && it->serial == serial ? &*it : nullptr;
}

void Scheduler::dropFrame(Running& r) {
  r.handle.destroy();
  // The null handle marks the entry as empty for passes and for the sweep.
  r.handle = {};
  ++finishedSequences_;
}

void Scheduler::stopSequences(Component* owner) {
  // Most components never start a sequence: nothing to look for.
  if (!owner || owner->runningSequences_ == 0) return;
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  // Cancelling takes the serial off the owner's list: work on a copy.
  const std::vector<uint64_t> serials = it->second;
  // The ownerRef test skips sequences left by an earlier component at the same address;
  // runSequences drops those.
  for (uint64_t serial : serials)
    if (Running* r = find(serial); r && r->owner == owner && !r->cancelled && r->ownerRef) cancel(*r);
}

bool Scheduler::waitOver(const Sequence::promise_type& p, bool physicsPass) const {
  switch (p.wait) {
    case WaitKind::GameSeconds: return !physicsPass && time_.time() + kTimeTolerance >= p.until;
    case WaitKind::RealSeconds: return !physicsPass && time_.realtimeSinceStartup() + kTimeTolerance >= p.until;
    case WaitKind::NextFrame: return !physicsPass && time_.frameCount() > p.afterFrame;
    // A wait begun after step 4 ends in the pass for step 5. One begun during that pass holds 5
    // and waits for step 6.
    case WaitKind::NextPhysicsStep: return physicsPass && physicsSteps_ > p.afterStep;
    case WaitKind::None: return !physicsPass;
  }
  return false;
}

void Scheduler::resume(size_t index) {
  Sequence::Handle h = sequences_[index].handle;
  // A sequence may start another while it runs, so the outer handle is restored afterwards.
  Sequence::Handle outer = running_;
  running_ = h;
  h.promise().wait = WaitKind::None;
  h.resume();  // never throws: the promise keeps a failure
  running_ = outer;
  // The vector may have grown while the sequence ran: look the entry up again.
  Running& r = sequences_[index];
  // The failure is stored in the promise, so it must be reported before dropFrame destroys the
  // frame.
  if (h.done())
    if (auto failure = h.promise().failure) detail::reportFailure(log_, r.ownerRef ? r.owner : nullptr, "A timed sequence", failure);
  if (h.done() || r.cancelled) {
    markStopped(r);
    dropFrame(r);
  }
}

void Scheduler::runSequences(bool physicsPass) {
  // The count is fixed up front: sequences started during this pass have already had their first
  // run in start.
  size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    Running& r = sequences_[i];
    if (!r.handle || r.cancelled) continue;
    if (r.owner && !r.ownerRef) {  // the owner went away without a word
      markStopped(r);
      dropFrame(r);
      continue;
    }
    if (waitOver(r.handle.promise(), physicsPass)) resume(i);
  }
}

void Scheduler::runFramePass() {
  ++depth_;
  runSequences(false);
  // Delayed calls due now, earliest first; calls made meanwhile wait for the next pass.
  const double now = time_.time() + kTimeTolerance;
  dueNow_.clear();
  while (!calls_.empty() && calls_.front().due <= now) {
    std::pop_heap(calls_.begin(), calls_.end(), Later{});
    dueNow_.push_back(std::move(calls_.back()));
    calls_.pop_back();
  }
  // If 100 calls were left after the last sweep, the next comes above 216. Erasing breaks the heap
  // order, hence make_heap.
  if (calls_.size() > 2 * callsAfterSweep_ + 16) {
    std::erase_if(calls_, [this](const Call& c) { return !alive(c); });
    std::make_heap(calls_.begin(), calls_.end(), Later{});
    callsAfterSweep_ = calls_.size();
  }
  for (size_t i = 0; i < dueNow_.size(); ++i) {
    // An earlier call in this batch may have cancelled this one or destroyed its owner.
    if (!alive(dueNow_[i])) continue;
    dueNow_[i].cancelled = true;
    Component* who = dueNow_[i].owner.get();
    // Moved to the stack so the function outlives a change to dueNow_ while it runs.
    auto fn = std::move(dueNow_[i].fn);
    guarded(log_, who, "A delayed call", fn);
  }
  dueNow_.clear();
  --depth_;
  sweepSequences();
}

void Scheduler::runPhysicsPass() {
  // Raised before the sequences are checked, so those waiting since the previous step see a newer
  // one.
  ++physicsSteps_;
  ++depth_;
  runSequences(true);
  --depth_;
  sweepSequences();
}

void Scheduler::sweepSequences() {
  // An outer pass still walks the vector by index, so removal waits for it.
  if (depth_ > 0 || finishedSequences_ == 0) return;
  std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
  finishedSequences_ = 0;
}

size_t Scheduler::pendingCalls() const {
  return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [this](const Call& c) { return alive(c); }));
}

size_t Scheduler::runningSequences() const {
  // Leaves out sequences whose owner is gone, even before a pass has dropped them.
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return r.handle && !r.cancelled && (!r.owner || r.ownerRef); }));
}

}  // namespace platform
