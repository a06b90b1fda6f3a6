#include "platform/racing/info_displayer.h"

#include "platform/engine/world.h"
#include "platform/ui/text.h"

namespace platform {

void InfoDisplayer::ShowInfo(const std::string& title, const std::string& description, InfoKind kind) {
  (void)title;  // the panels have no title line
  GameObject* panel = nullptr;
  Text* text = nullptr;
  switch (kind) {
    case InfoKind::NotEnoughMoney: panel = notEnoughMoneyPanel; text = notEnoughMoneyText; break;
    case InfoKind::Reward: panel = rewardPanel; text = rewardText; break;
    case InfoKind::Information: panel = informationPanel; text = informationText; break;
  }
  if (panel) panel->SetActive(true);
  if (text) text->setText(description);
  // Every message hides all panels after its own 3 seconds; a pending hide
  // is never called off, so a message shown just before another one's hide
  // goes with it.
  Invoke(hideAfter, [this] { HideAll(); });
}

void InfoDisplayer::HideAll() {
  for (GameObject* p : {notEnoughMoneyPanel.get(), rewardPanel.get(), informationPanel.get()})
    if (p) p->SetActive(false);
}

InfoDisplayer* InfoDisplayer::find(World& world) { return world.findObjectOfType<InfoDisplayer>(true); }

void InfoDisplayer::reflect(Reflect<InfoDisplayer>& r) {
  r.field("notEnoughMoneyPanel", &InfoDisplayer::notEnoughMoneyPanel)
      .field("notEnoughMoneyText", &InfoDisplayer::notEnoughMoneyText)
      .field("rewardPanel", &InfoDisplayer::rewardPanel)
      .field("rewardText", &InfoDisplayer::rewardText)
      .field("informationPanel", &InfoDisplayer::informationPanel)
      .field("informationText", &InfoDisplayer::informationText)
      .field("hideAfter", &InfoDisplayer::hideAfter)
      .op("HideAll", &InfoDisplayer::HideAll);
}

}  // namespace platform
