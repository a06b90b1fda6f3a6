#pragma once
// The ghost: a see-through copy of the car of the best run on this map and
// mode, driving that run's recorded track beside the player. It is nothing
// but its look (no body, no colliders), so it touches nothing and nothing
// touches it, and the race runs exactly as it would without it.
//
// The race moves it every frame to where the run was after as many steps
// since GO as the player has driven, and asks it for the gap: the seconds
// between the player and the run at the player's distance (positive: the
// player is behind).

#include "platform/engine/component.h"
#include "platform/racing/replay.h"

namespace platform {

class GhostCar : public Component {
 public:
  static constexpr float kAlpha = 0.35f;

  // A ghost of `run` in the active scene, looking like `look` (a car
  // template: its MeshRenderers, see-through). Null when the run has no track.
  static GhostCar* create(World& world, const Replay& run, const GameObject& look);

  const Replay& run() const { return run_; }
  // Where the run was after `steps` physics steps since its start (the
  // car's spawn), between track points; the last point past its end.
  GhostSample poseAt(double steps) const;
  // Moves the ghost: `steps` since the player's car was spawned, and since
  // its GO (negative before), and the player's distance in metres.
  void follow(double steps, double stepsSinceGo, float distance);

  bool hasGap() const { return hasGap_; }
  float gapSeconds() const { return gap_; }

 private:
  Replay run_;
  std::vector<float> reach_;  // metres from the run's GO at each track point, never going back
  bool hasGap_ = false;
  float gap_ = 0;
};

}  // namespace platform
