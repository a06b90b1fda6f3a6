#pragma once
// Delayed calls and timed sequences.
//
// A delayed call runs once after a number of seconds of game time. It
// survives its owner's deactivation and ends with its owner's destruction
// (and so with the owner's scene). Calls due in the same pass run earliest
// due first, then in the order they were made. Sequences are described in
// sequence.h.
//
// Owners are held by weak reference: a destroyed owner's calls are simply
// never run and are dropped when they come due, so a destroy costs nothing
// here however many calls are pending.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

namespace platform {

class Component;
class Log;
class Time;

class Scheduler {
 public:
  Scheduler(Time& time, Log& log);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // `owner` may be null for a call that belongs to no component.
  uint64_t invoke(Component* owner, double seconds, std::function<void()> fn);
  void cancelInvoke(uint64_t id);
  void cancelInvokes(const Component* owner);
  bool isInvoking(const Component* owner) const;

  void start(Component* owner, Sequence sequence);
  // Stops the owner's sequences (its object was deactivated).
  void stopSequences(Component* owner);
  // The owner is being destroyed: its sequences stop now; its calls lapse.
  void forget(Component* owner) { stopSequences(owner); }

  // Frame pass: sequences whose wait is over, then delayed calls that are due.
  void runFramePass();
  // Right after each physics step: sequences waiting for it.
  void runPhysicsPass();

  size_t pendingCalls() const;
  // Calls still held, the lapsed ones not yet dropped among them.
  size_t heldCalls() const { return calls_.size(); }
  size_t runningSequences() const;

  const Time& time() const { return time_; }
  uint64_t physicsSteps() const { return physicsSteps_; }

 private:
  struct Running {
    uint64_t serial;  // the order sequences were started in; sequences_ stays sorted by it
    Sequence::Handle handle;
    Component* owner;  // valid while ownerRef resolves
    Ref<Component> ownerRef;
    bool cancelled = false;
  };
  struct Call {
    double due;
    uint64_t id;  // also the order calls were made in
    Ref<Component> owner;
    bool owned;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct Later {
    bool operator()(const Call& a, const Call& b) const { return a.due != b.due ? a.due > b.due : a.id > b.id; }
  };

  bool waitOver(const Sequence::promise_type& p, bool physicsPass) const;
  bool alive(const Call& c) const { return !c.cancelled && (!c.owned || c.owner); }
  void resume(size_t index);
  void cancel(Running& r);
  void markStopped(Running& r);  // no longer counted as its owner's
  Running* find(uint64_t serial);
  void dropFrame(Running& r);    // the coroutine frame goes
  void runSequences(bool physicsPass);
  void sweepSequences();

  Time& time_;
  Log& log_;
  std::vector<Running> sequences_;
  // The running sequences of each owner that has any, so stopping one
  // object's sequences does not walk every sequence in the world.
  std::unordered_map<const Component*, std::vector<uint64_t>> byOwner_;
  uint64_t nextSerial_ = 1;
  std::vector<Call> calls_;  // a min-heap on (due, id)
  // Calls cancelled or left by a destroyed owner stay in the heap until due;
  // once the heap has doubled since they were last dropped, they are dropped
  // (a scene left with a long delay pending must not hold its calls for it).
  size_t callsAfterSweep_ = 0;
  std::vector<Call> dueNow_;
  Sequence::Handle running_{};
  uint64_t nextCallId_ = 1;
  uint64_t physicsSteps_ = 0;
  size_t finishedSequences_ = 0;  // entries waiting to be swept
  int depth_ = 0;                 // passes in progress; sweeping waits until the outermost ends
};

}  // namespace platform
