/*
 * Simulates loading by keeping, for each kind, the real time from which it is ready. Initialising
 * and each displayed show move that time forward. A request that comes too early is recorded but
 * does not lengthen the wait.
 */
#include "platform/ads/advertising.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace platform {

const char* toString(AdKind kind) { return kind == AdKind::Interstitial ? "interstitial" : "rewarded"; }

double SimulatedAds::now() const { return time_ ? time_->realtimeSinceStartup() : 0.0; }

void SimulatedAds::initialize() {
  // A repeated call must not start the loading wait again.
  if (initialized_) return;
  initialized_ = true;
  readyAt_[0] = readyAt_[1] = now() + loadDelaySeconds;
}

bool SimulatedAds::ready(AdKind kind) const {
  if (!initialized_) return false;
  const bool available = kind == AdKind::Interstitial ? interstitialAvailable : rewardedAvailable;
  return available && now() >= readyAt_[slot(kind)];
}

void SimulatedAds::show(AdKind kind) {
  // Taken before the ready time moves: with a delay of 5, a show at 12 makes the next one ready at
  // 17.
  const bool displayed = ready(kind);
  shows_.push_back(AdShow{kind, now(), displayed});
  // The next one of this kind loads from now on.
  if (displayed) readyAt_[slot(kind)] = now() + loadDelaySeconds;
}

int SimulatedAds::displayedCount(AdKind kind) const {
  return static_cast<int>(std::count_if(shows_.begin(), shows_.end(), [kind](const AdShow& s) { return s.kind == kind && s.displayed; }));
}

SimulatedAds* simulatedAds(World& world) { return dynamic_cast<SimulatedAds*>(&world.service<Advertising>()); }

}  // namespace platform
