/*
 * Plays timed calls as one sequence, sleeping only for the gap between neighbouring times.
 */
#include "platform/anim/animation_events.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform {

void TimedCall::loadField(TimedCall& t, const Json& j, LoadContext& c) {
  if (!j.is_object() || !j.contains("time") || !j.contains("call")) c.fail("an animation event needs a \"time\" and a \"call\"");
  FieldCodec<float>::load(t.time, j["time"], c);
  if (t.time < 0) c.fail("an animation event cannot happen before the animation starts");
  Binding::loadField(t.call, j["call"], c);
}

void AnimationEvents::OnEnable() { StartSequence(play()); }

Sequence AnimationEvents::play() {
  std::vector<const TimedCall*> order;
  for (auto& e : events) order.push_back(&e);
  // Sorting pointers leaves the authored list as it is, and a stable sort keeps calls with equal
  // times in their listed order.
  std::stable_sort(order.begin(), order.end(), [](const TimedCall* a, const TimedCall* b) { return a->time < b->time; });
  float at = 0;
  for (const TimedCall* e : order) {
    // Times 0.5, 0.5 and 2 wait 0.5 seconds, not at all, then 1.5 seconds.
    if (e->time > at) co_await WaitSeconds(e->time - at);
    at = e->time;
    e->call.invoke();
  }
}


}  // namespace platform
