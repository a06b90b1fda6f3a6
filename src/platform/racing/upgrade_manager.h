#pragma once
// The upgrade manager: the per-car owner of the car's five upgrade parts
// (engine, brake, handling, nitro, top speed). The car's modification set-up
// has it load the stored levels each time the car becomes active; a purchase
// asks it to raise one level. Every frame it copies the parts' levels into
// its own fields, which the shop buttons read.
//
// The parts themselves are game behaviours; the framework knows them only
// through VehicleUpgradePart, found among the manager's descendants.

#include "platform/engine/reflection.h"
#include "platform/racing/found_parts.h"
#include "platform/racing/modification_applier.h"

namespace platform {

// In the order the manager initialises the parts.
enum class UpgradeStat { Engine, Brake, Handling, NOS, Speed };

class VehicleUpgradePart : public Component {
 public:
  virtual UpgradeStat stat() const = 0;
  // Loads the stored level and applies it to the car.
  virtual void Initialize() = 0;
  // Applies the current level and stores it.
  virtual void UpdateStats() = 0;
  // The level, 0..5; nitro reads 1 when fitted, 0 when not.
  virtual int level() const = 0;
  // A graded part ignores levels above 5; nitro is fitted by any level above 0.
  virtual void setLevel(int level) = 0;
};

class KX_VehicleUpgrade_UpgradeManager : public CustomisationManager {
 public:
  // Copies of the parts' levels, refreshed every frame.
  int engineLevel = 0;
  int brakeLevel = 0;
  int handlingLevel = 0;
  int speedLevel = 0;
  bool nosState = false;

  CustomisationKind kind() const override { return CustomisationKind::Upgrade; }
  void Initialize() override;
  void Update() override;

  void UpgradeEngine() { raise(UpgradeStat::Engine); }
  void UpgradeBrake() { raise(UpgradeStat::Brake); }
  void UpgradeHandling() { raise(UpgradeStat::Handling); }
  void UpgradeSpeed() { raise(UpgradeStat::Speed); }
  void UpgradeNOS();

  // The first part of that stat among the descendants, inactive ones included.
  VehicleUpgradePart* part(UpgradeStat stat);

  static void reflect(Reflect<KX_VehicleUpgrade_UpgradeManager>& r);

 private:
  void raise(UpgradeStat stat);
  // The parts by stat, found on first use (the car's parts stay for its life).
  void findParts();
  FoundParts<VehicleUpgradePart> parts_;  // by stat
};

}  // namespace platform
