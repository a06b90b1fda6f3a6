#pragma once
// While a panel is shown (the tuning shop), the garage camera frames the car
// in the part of the screen the panel leaves free: the view's centre moves
// to the middle of `freeSpace` and the orbit keeps far enough back for a
// sphere of `reach` round its target to fit inside it, so spoiler, wheels
// and flag stay in sight at any screen shape; what would hang over the car
// (its caption) is put away meanwhile. Checked every frame; when the panel
// goes the camera looks straight again and may come closer, and what was
// put away comes back.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/rect_transform.h"

namespace game {

class CarFraming : public platform::Component {
 public:
  platform::Ref<platform::GameObject> panel;
  platform::Ref<platform::RectTransform> freeSpace;
  float reach = 2.4f;  // metres from the orbit's target to the car's farthest part
  std::vector<platform::Ref<platform::GameObject>> putAway;

  void Update() override;

  static void reflect(platform::Reflect<CarFraming>& r) {
    r.field("panel", &CarFraming::panel)
        .field("freeSpace", &CarFraming::freeSpace)
        .field("reach", &CarFraming::reach, platform::atLeast(0.0f))
        .field("putAway", &CarFraming::putAway);
  }

 private:
  bool framing_ = false;
  std::vector<platform::Ref<platform::GameObject>> wasShown_;
};

}  // namespace game
