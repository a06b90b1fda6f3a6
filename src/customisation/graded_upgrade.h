#pragma once
// What the four graded upgrades (engine, brake, handling, top speed) share.
// Each remembers the car's factory value of its stat (captured once), takes
// the car's ceiling from its PlayerVehicle, turns the stored level 0..5 into
// factory + level/5 × (ceiling − factory) on the vehicle controller, and
// stores the level under the car identity + its key suffix. Every frame the
// ceiling rises to the car's current value if something else (a drive mode)
// pushed the stat above it.
//
// No vehicle controller on the object or above it: nothing happens.

#include <string>
#include <optional>
#include <string_view>

#include "platform/racing/upgrade_manager.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/profile_store.h"


namespace game {

class GradedUpgrade : public platform::VehicleUpgradePart {
 public:
  static constexpr int kMaxLevel = 5;

  platform::Ref<platform::VehicleController> carController;

  void Initialize() override;
  void UpdateStats() override;
  void Update() override;

  int level() const override { return level_; }
  // Levels above 5 are ignored.
  void setLevel(int level) override {
    if (level <= kMaxLevel) level_ = level;
  }
  float defaultValue() const { return default_; }
  float ceiling() const { return ceiling_; }

  // factory + t × (ceiling − factory), t = level / 5 clamped to 0..1.
  static float valueAt(float factory, float ceiling, int level);

 protected:
  explicit GradedUpgrade(float ceiling) : ceiling_(ceiling) {}
  GradedUpgrade(const GradedUpgrade&) = default;

  virtual float carValue(const platform::VehicleController& car) const = 0;
  virtual void setCarValue(platform::VehicleController& car, float value) const = 0;
  virtual float ceilingOf(const platform::PlayerVehicle& stats) const = 0;
  virtual std::string levelKey(std::string_view carIdentity) const = 0;

  platform::VehicleController* controller();
  void apply(platform::VehicleController& car);

  int level_ = 0;
  float default_ = -1;  // -1: not captured yet
  float ceiling_;
  std::optional<platform::StoreKey> storedLevel_;  // read again on every car switch
};

}  // namespace game
