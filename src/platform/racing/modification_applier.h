#pragma once
// The car's modification set-up: each time the car becomes active it has
// the car's customisation managers load the player's stored choices, in a
// fixed order (spoiler, siren, wheel, paint, upgrade). Managers are found
// on the car's tree by their kind, so a new manager only has to derive from
// CustomisationManager; a car without some kind of manager skips it. They
// are looked up again only when the car's tree has changed: a garage shows
// its cars again and again.

#include <vector>

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"
#include "platform/racing/found_parts.h"

namespace platform {

// In the order the set-up initialises them.
enum class CustomisationKind { Spoiler, Siren, Wheel, Paint, Upgrade };

class CustomisationManager : public Component {
 public:
  virtual CustomisationKind kind() const = 0;
  // Loads the stored choice for this car and shows it.
  virtual void Initialize() = 0;
  // Once, when the car's set-up is created, before any Initialize (the
  // spoiler manager hides every model here).
  virtual void Prepare() {}
};

class ModificationApplier : public Component {
 public:
  // The body colour of a car whose paint the player never chose.
  Vec4 defaultColor{1, 1, 1, 1};

  void Awake() override;
  void OnEnable() override;

  // Every manager on the car's tree (inactive parts included), in the order
  // they are initialised.
  const std::vector<Ref<CustomisationManager>>& managers();

  static void reflect(Reflect<ModificationApplier>& r) { r.field("defaultColor", &ModificationApplier::defaultColor); }

 private:
  FoundParts<CustomisationManager> managers_;
  uint32_t managersFoundAt_ = 0;  // the tree's version when they were found
};

}  // namespace platform
