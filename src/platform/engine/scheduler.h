#pragma once
// Delayed calls and timed sequences.
//
// A delayed call runs once after a number of seconds of game time. It
// survives its owner's deactivation and ends with its owner's destruction
// (and so with the owner's scene). Sequences are described in sequence.h.

#include <cstdint>
#include <functional>
#include <vector>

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

  uint64_t invoke(Component* owner, double seconds, std::function<void()> fn);
  void cancelInvoke(uint64_t id);
  void cancelInvokes(const Component* owner);
  bool isInvoking(const Component* owner) const;

  void start(Component* owner, Sequence sequence);
  void stopSequences(const Component* owner);
  // The owner is being destroyed: drop its calls and sequences.
  void forget(const Component* owner);

  // Frame pass: sequences whose wait is over, then delayed calls that are due.
  void runFramePass();
  // Right after each physics step: sequences waiting for it.
  void runPhysicsPass();

  size_t pendingCalls() const;
  size_t runningSequences() const;

  const Time& time() const { return time_; }
  uint64_t physicsSteps() const { return physicsSteps_; }

 private:
  struct Running {
    Sequence::Handle handle;
    Component* owner;
    bool cancelled = false;
  };
  struct Call {
    uint64_t id;
    Component* owner;
    double due;
    std::function<void()> fn;
    bool cancelled = false;
  };

  bool waitOver(const Sequence::promise_type& p, bool physicsPass) const;
  void resume(size_t index);
  void cancel(Running& r);
  void sweep();

  Time& time_;
  Log& log_;
  std::vector<Running> sequences_;
  std::vector<Call> calls_;
  Sequence::Handle running_{};
  uint64_t nextCallId_ = 1;
  uint64_t physicsSteps_ = 0;
  int depth_ = 0;  // passes in progress; sweeping waits until the outermost ends
};

}  // namespace platform
