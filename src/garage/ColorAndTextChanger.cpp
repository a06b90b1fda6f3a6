/*
 * Writes the shown car's name and stars into the caption. Start and change() both go through
 * refreshLater, which waits and then lets refresh read the UIInfos of the car on show at that
 * moment.
 */
#include "garage/ColorAndTextChanger.h"

#include "garage/KX_MainMenuHandler.h"
#include "garage/UIInfos.h"
#include "platform/engine/world.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/render/effects.h"
#include "platform/ui/text.h"

namespace game {

namespace {
void setActive(const std::vector<platform::Ref<platform::GameObject>>& objects, size_t i, bool on) {
  if (i < objects.size() && objects[i]) objects[i]->SetActive(on);
}
}  // namespace

// Quick repeated calls each start their own wait; every refresh reads the current car, so the last
// one leaves the caption right.
void ColorAndTextChanger::change() { StartSequence(refreshLater()); }

platform::Sequence ColorAndTextChanger::refreshLater() {
  co_await platform::WaitSeconds{kRefreshDelay};
  refresh();
}

void ColorAndTextChanger::refresh() {
  UIInfos* infos = shownCarInfos(ZPT);
  if (!infos) {
    world().log().warning("ColorAndTextChanger: the car on show has no UIInfos; caption left as it was");
    return;
  }
  if (CarsNameText) CarsNameText->setText(infos->Name);
  for (size_t k = 0; k < StarsFilled.size(); ++k) {
    // With Stars at 3 and five star objects, positions 0 to 2 are filled and 3 and 4 outlined.
    const bool filled = static_cast<int>(k) < infos->Stars;
    if (k < Lighting.size() && Lighting[k]) {
      if (filled)
        Lighting[k]->Play();
      else
        Lighting[k]->Stop();
    }
    // StarsFilled sets the number of rounds; the outline and glow lists may be shorter, as their
    // indexes are checked.
    setActive(StarsFilled, k, filled);
    setActive(StarsOutlined, k, !filled);
  }
}

void ColorAndTextChanger::reflect(platform::Reflect<ColorAndTextChanger>& r) {
  r.field("CarsNameText", &ColorAndTextChanger::CarsNameText)
      .field("Main", &ColorAndTextChanger::Main)
      .field("ZPT", &ColorAndTextChanger::ZPT)
      .field("StarsFilled", &ColorAndTextChanger::StarsFilled)
      .field("StarsOutlined", &ColorAndTextChanger::StarsOutlined)
      .field("Lighting", &ColorAndTextChanger::Lighting)
      .op("change", &ColorAndTextChanger::change);
}

}  // namespace game
