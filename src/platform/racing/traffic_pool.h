#pragma once
// The traffic of a race: a fixed pool of traffic cars, placed in their
// lanes ahead of the player and recycled once they fall behind. Cars are
// never created or destroyed while the race runs.
//
// Every activation and deactivation of a pooled car goes through setCarActive,
// which raises `carToggled`: the online relay listens there to mirror the
// traffic on the other client.
//
// Scene file (every settings key optional; speeds in km/h, distances in m):
//   { "type": "TrafficPool", "road": "Road", "firstViewID": 1001,
//     "settings": { "poolSize": 40,
//                   "cars": [ {"car": "@traffic/hatch", "weight": 3}, {"car": "@traffic/bus", "weight": 1} ],
//                   "density": 10, "speedWith": {"min": 50, "max": 70}, "speedOncoming": {"min": 50, "max": 70},
//                   "spawnAhead": 300, "spawnBand": 60, "recycleBehind": 40, "minGap": 6, "clearZone": 25 } }
//
// At Start the pool makes all its cars (inactive, under its own object),
// each of a kind drawn by weight. Once it has someone to follow it fills
// the road from the clear zone to spawnAhead, and every physics step it
//   - takes back cars more than recycleBehind behind the followed car (or
//     more than spawnAhead + recycleBehind ahead of it), knocked out or not;
//   - applies the overlap rule: two active cars in one lane closer than
//     minGap bumper to bumper (or overlapping) lose the one that came on last;
//   - puts cars back on the road in the band [spawnAhead - spawnBand,
//     spawnAhead] ahead until `density` is met.
// Every draw comes from the race's random source (the world's without a
// race), so a seed gives the same traffic.
// Nothing is ever placed within clearZone (along Z, any lane) of the
// followed car.
//
// The pool follows `target`, else the object tagged "Player", else the one
// tagged "SpawnPoint" (so the road is busy before the car arrives); with
// none of them it waits. The road is `road`, else a Road on the pool's own
// object, else the first Road of the scene.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/signal.h"

namespace platform {

class GameObject;
class Road;

// A kind of traffic car and how often it comes, against the others' weights.
struct TrafficKind {
  Ref<GameObject> car;  // a template with a TrafficCar, e.g. "@traffic/van"
  float weight = 1;

  static void fields(Fields<TrafficKind>& f) { f.field("car", &TrafficKind::car).field("weight", &TrafficKind::weight); }
};

struct SpeedRange {
  float min = 50;  // km/h
  float max = 70;  // km/h

  static void fields(Fields<SpeedRange>& f) {
    f.field("min", &SpeedRange::min, between(0, 1000)).field("max", &SpeedRange::max, between(0, 1000));
  }
};

struct TrafficSettings {
  int poolSize = 40;              // cars made at Start, all there will ever be
  std::vector<TrafficKind> cars;  // the mix
  float density = 10;             // cars per km of each lane, counting spawnAhead + recycleBehind
  SpeedRange speedWith;           // lanes running towards +Z
  SpeedRange speedOncoming;       // lanes coming the other way (two-way races)
  float spawnAhead = 300;         // m ahead of the followed car where cars come on
  float spawnBand = 60;           // m: recycled cars come on in [spawnAhead - spawnBand, spawnAhead]
  float recycleBehind = 40;       // m behind the followed car where cars are taken back
  float minGap = 6;               // m between two cars of one lane, bumper to bumper
  float clearZone = 25;           // m before and behind the followed car where nothing is placed

  static void fields(Fields<TrafficSettings>& f) {
    f.field("poolSize", &TrafficSettings::poolSize, between(1, 500))
        .field("cars", &TrafficSettings::cars)
        .field("density", &TrafficSettings::density, atLeast(0))
        .field("speedWith", &TrafficSettings::speedWith)
        .field("speedOncoming", &TrafficSettings::speedOncoming)
        .field("spawnAhead", &TrafficSettings::spawnAhead)
        .field("spawnBand", &TrafficSettings::spawnBand)
        .field("recycleBehind", &TrafficSettings::recycleBehind, atLeast(0))
        .field("minGap", &TrafficSettings::minGap, atLeast(0))
        .field("clearZone", &TrafficSettings::clearZone, atLeast(0));
  }
  // Reads the fields (each in its declared range) and refuses settings whose
  // fields do not go together, naming the field (a car template without a
  // TrafficCar or BoxCollider too).
  static void loadField(TrafficSettings& s, const Json& j, LoadContext& c);
};

class TrafficPool : public Component {
 public:
  Ref<Road> road;
  Ref<GameObject> target;  // none: "Player", else "SpawnPoint"
  TrafficSettings settings;
  // The pooled cars' NetworkView ids are firstViewID, firstViewID + 1, ...
  // in the order they were made, the same on every client.
  int firstViewID = 1001;

  // Raised with the car's object and its new state.
  Signal<GameObject*, bool> carToggled;

  TrafficPool() = default;
  // A copy makes its own cars.
  TrafficPool(const TrafficPool& other);

  // Activates or deactivates one pooled car; the only way the pool does it.
  void setCarActive(GameObject& car, bool active);

  // The race tells the pool which way the lanes run before it starts.
  void configure(bool twoWay);

  void Start() override;
  void FixedUpdate() override;

  // Puts a pooled car in a lane at z, facing and driving the lane's way at
  // `speed` m/s, and turns it on; then the overlap rule runs. False for an
  // object that is not one of this pool's cars, or before Start.
  bool placeCar(GameObject& car, int lane, float z, float speed);
  // Deactivates one of each pair of active cars too close in a lane (the
  // one that came on last). Returns how many went.
  int applyOverlapRule();

  // Every car of the pool, in the order they were made.
  const std::vector<Ref<GameObject>>& cars() const { return cars_; }
  int activeCount() const;
  // How many cars the density asks for (at most the pool).
  int wantedActive();
  // Who the pool places around, if anyone.
  GameObject* followed();
  Road* theRoad();

  static void reflect(Reflect<TrafficPool>& r);

 private:
  int indexOf(const GameObject& car) const;
  // One try at finding a free spot in [fromZ, toZ]; true once a car is on.
  bool placeRandom(int freeCar, float fromZ, float toZ, float followedZ);
  bool spotFree(const Road& road, int lane, float z, float halfLength, int except) const;
  void fill(float followedZ);

  std::vector<Ref<GameObject>> cars_;
  std::vector<float> halfLength_;       // per car, from its BoxCollider
  std::vector<uint64_t> activatedAt_;   // per car: serial of its last activation
  uint64_t serial_ = 0;
  bool filled_ = false;                 // the first fill is done
  Ref<GameObject> found_;
  Ref<Road> foundRoad_;
  struct Slot {
    int lane;
    float z;
    int car;
  };
  std::vector<Slot> scratch_;
  std::vector<int> free_;
};

}  // namespace platform
