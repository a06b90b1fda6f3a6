#pragma once
// The cloth of a car's flag in the colours of the flag chosen for that car:
// `stripes` (top to bottom) take the colours of look number FlagType, read
// each frame so a choice in the tuning shop shows at once. A stored number
// with no look leaves the cloth as it is.

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/profile_store.h"

namespace game {

class FlagStripes : public platform::Component {
 public:
  std::vector<platform::Ref<platform::MeshRenderer>> stripes;
  std::vector<std::vector<platform::Vec4>> looks;  // by flag number, one colour per stripe

  void OnEnable() override { Update(); }
  void Update() override;

  static void reflect(platform::Reflect<FlagStripes>& r) {
    r.field("stripes", &FlagStripes::stripes).field("looks", &FlagStripes::looks);
  }

 private:
  std::optional<platform::StoreKey> storedFlag_;  // read each frame
};

}  // namespace game
