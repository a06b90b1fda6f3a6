#pragma once
// The interface checked as a player would see it: every visible text fits
// its box (at its smallest size, without an ellipsis) and runs into no
// other text, no element lies off the screen, and no two controls overlap where both could take a press,
// unless the content marks one of them (RectTransform mayOverlap). A text's
// money icon must be one the game draws.
//
// A scene is checked in every state its canvases can show: as it stands,
// and with each hidden element shown (its hidden parents too), as a panel
// or a message is when the game opens it.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/layout.h"

namespace platform {

class Font;
class Scene;
class Translations;

struct LayoutFault {
  std::string path;   // of the element at fault
  int language = -1;  // the language it shows in, for a text; -1 otherwise
  std::string problem;
  bool operator==(const LayoutFault&) const = default;
};

struct LayoutCheck {
  Font& font;
  const Translations& translations;
  std::vector<int> languages{0, 1, 2, 3, 4};
};

// The faults among laid-out elements, for the elements at or under `focus`
// (all of them when null).
std::vector<LayoutFault> checkElements(const std::vector<LaidOutElement>& elements, Vec2 screen, const LayoutCheck& check,
                                       const GameObject* focus = nullptr);
// The faults of every screen canvas of the scene in every state, each once.
// The scene is left as it was.
std::vector<LayoutFault> checkScene(Scene& scene, Vec2 screen, const LayoutCheck& check);

}  // namespace platform
