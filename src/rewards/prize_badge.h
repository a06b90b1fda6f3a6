#pragma once
// A badge beside the case reveal's car (its country's flag, its maker's
// logo). The case puts a picture name on `image`; the badge finds that name
// among `looks` and paints `parts` in the look's colours, in order, and
// writes the look's letter, so every prize shows in its own colours. A
// name with no look leaves the badge as it is.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

struct BadgeLook {
  std::string picture;  // "flags/ru", "logos/sever"
  std::vector<platform::Vec4> colors;
  std::string letter;
  static void fields(platform::Fields<BadgeLook>& f) {
    f.field("picture", &BadgeLook::picture).field("colors", &BadgeLook::colors).field("letter", &BadgeLook::letter);
  }
};

class PrizeBadge : public platform::Component {
 public:
  platform::Ref<platform::Image> image;
  std::vector<platform::Ref<platform::Image>> parts;
  platform::Ref<platform::Text> letter;
  std::vector<BadgeLook> looks;

  void OnEnable() override { Update(); }
  void Update() override;

  static void reflect(platform::Reflect<PrizeBadge>& r) {
    r.field("image", &PrizeBadge::image)
        .field("parts", &PrizeBadge::parts)
        .field("letter", &PrizeBadge::letter)
        .field("looks", &PrizeBadge::looks);
  }

 private:
  std::string shown_;
};

}  // namespace game
