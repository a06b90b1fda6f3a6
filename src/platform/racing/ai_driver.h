#pragma once
// A driver for a car with a VehicleController: it keeps to the middle of a
// lane, holds a wanted speed, and looks ahead for traffic (TrafficCar::
// liveCars). When a slower car (or an oncoming one) blocks its lane it moves
// one lane over to a free one, preferring lanes that run its own way; with
// no free lane it follows the car ahead and brakes when it gets close.
//
// It writes the controller's throttle, brake, steer and handbrake inputs
// every frame while enabled, and touches nothing while disabled. It starts
// disabled: whoever hands it the car (the race's autopilot, a bot, a demo
// race) enables it; a scene can say "enabled": true. It knows nothing of
// races and depends only on the road and the traffic.
//
// Scene file (every key optional; speeds in km/h, distances in m):
//   { "type": "AIDriver", "enabled": true, "road": "Road", "wantedSpeed": 100,
//     "lookAhead": 30, "headway": 1.5, "sideClearance": 7, "laneGain": 0.08,
//     "maxLaneAngle": 5, "headingDamping": 2, "speedGain": 0.08 }

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class Road;
class TrafficCar;
class VehicleController;

class AIDriver : public Component {
 public:
  Ref<Road> road;              // none: the first Road of the scene
  float wantedSpeed = 100;     // km/h on a free road
  float lookAhead = 30;        // m: a car ahead nearer than this blocks the lane ...
  float headway = 1.5f;        // s: ... and this much more per m/s we close on it
  float sideClearance = 7;     // m: a lane with a car this near beside us is not free
  float laneGain = 0.08f;      // radians the nose is aimed back per metre off the lane's middle ...
  float maxLaneAngle = 5;      // ... up to this many degrees
  float headingDamping = 2;    // steer per radian the heading is off that aim
  float speedGain = 0.08f;     // throttle or brake per km/h off the wanted speed

  AIDriver();
  AIDriver(const AIDriver& other);

  // What the driver decided in its latest frame.
  struct Decision {
    int lane = 0;              // the lane it drives in or moves to
    bool blocked = false;      // its lane is blocked and no other is free
    float speed = 0;           // km/h it wants now
    float throttle = 0, brake = 0, steer = 0;
    bool handbrake = false;
  };
  const Decision& decision() const { return decision_; }

  // The choice for a car at `position` heading `forward` at `speedKmh`,
  // given the traffic; `lane` is the lane it was heading for (-1: none yet).
  // Update calls it and writes the result into the controller.
  Decision decide(const Road& road, Vec3 position, Vec3 forward, float speedKmh, int lane,
                  const std::vector<Ref<TrafficCar>>& traffic);

  void OnEnable() override;
  void Update() override;

  static void reflect(Reflect<AIDriver>& r);

 private:
  Road* theRoad();

  // Per lane, what is ahead and beside, gathered in one pass over the traffic.
  struct LaneView {
    float gap;        // m to the nearest car ahead (bumper to bumper), large when none
    float closing;    // m/s we close on it
    float aheadSpeed; // m/s it drives our way
    bool beside;      // a car alongside, within sideClearance
  };
  std::vector<LaneView> lanes_;
  Decision decision_;
  int lane_ = -1;
  bool reported_ = false;  // no road or controller: said once, then idle until enabled again
  Ref<VehicleController> controller_;
  Ref<Road> foundRoad_;
};

}  // namespace platform
