/*
 * Rents out the car currently shown in the garage for keys, with a separate stored count of
 * rentals left for each car index. ChangeRentACarPrice refreshes the panel for that car, and
 * RentACar pays, lowers the count and moves on to driving. Both first fill empty references from
 * the garage and then read the index afresh from MainSc, so neither depends on the other having
 * run.
 */
#include "rewards/RentCarSystem.h"

#include <string>

#include "garage/KX_MainMenuHandler.h"
#include "menus/PlaySound.h"
#include "platform/engine/world.h"
#include "profile/KX_API.h"
#include "profile/admanager.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"
#include "rewards/reward_texts.h"

namespace game {

namespace {

std::string rentalsLabel(int left) { return std::to_string(left) + " / " + std::to_string(RentCarSystem::kRentals); }

}  // namespace

RentCarSystem::~RentCarSystem() = default;

// Keeps the count between 0 and kRentals, the same number the label shows as the total.
int RentCarSystem::rentalsLeft(int carIndex) {
  return readStoredCount(world().store(), world().log(), rentLimitKey(carIndex), kRentals, 0, kRentals, "RentCarSystem");
}

void RentCarSystem::play(int clip) {
  if (PS) PS->PlayAudio(clip);
}

// A configured MainSc takes precedence over the running garage, and the other references are then
// taken from whichever was chosen. Only empty ones are filled, so repeated calls change nothing
// already set; with no garage, MainSc stays empty and callers must check it.
void RentCarSystem::takeGarageSettings() {
  // A panel made from a template cannot name the garage's objects: what it
  // leaves empty is the running garage's.
  KX_MainMenuHandler* garage = MainSc ? MainSc.get() : KX_MainMenuHandler::Instance();
  if (!garage) return;
  if (!MainSc) MainSc = garage;
  if (!SelectMode) SelectMode = garage->sceneSelectionMenu;
  if (!GiftUI) GiftUI = garage->GiftUI;
  if (!KeysNCashMenu) KeysNCashMenu = garage->KeysNCash;
  if (!KeysText)
    if (platform::GameObject* scripts = world().findWithTag("Scripts"))
      if (auto* ads = scripts->getComponent<admanager>()) KeysText = ads->keys;
}

void RentCarSystem::ChangeRentACarPrice() {
  takeGarageSettings();
  if (!MainSc) {
    world().log().error("RentCarSystem on '" + gameObject().path() + "': no garage controller (MainSc) set");
    return;
  }
  const int index = MainSc->carIndex;
  const int left = rentalsLeft(index);
  if (PriceOfRent) PriceOfRent->setText(std::to_string(rentPrice(index)));
  if (RentLimit) RentLimit->setText(rentalsLabel(left));
  // The button is set both ways, because another car may have rentals left when the previous one
  // had none.
  if (platform::Button* button = RentCarButton ? RentCarButton->getComponent<platform::Button>() : nullptr)
    button->setInteractable(left > 0);
}

void RentCarSystem::RentACar() {
  takeGarageSettings();
  if (!MainSc) {
    world().log().error("RentCarSystem on '" + gameObject().path() + "': no garage controller (MainSc) set");
    return;
  }
  auto& store = world().store();
  const int index = MainSc->carIndex;
  // The price follows the car shown now, whatever the label was last set to.
  const int price = rentPrice(index);
  const int left = rentalsLeft(index);
  // The order counts: ConsumeKeys runs only when the balance and the rental count both allow it,
  // so a car with no rentals left costs nothing. Any of the three failures leads to the gift panel
  // and the keys display.
  if (KX_API::GetKeys() < price || left < 1 || !KX_API::ConsumeKeys(price)) {
    if (GiftUI) GiftUI->SetActive(true);
    if (KeysNCashMenu) KeysNCashMenu->SetActive(true);
    play(kShortSound);
    return;
  }
  // Written only after the keys are spent, using the count read before: 2 left becomes 1.
  store.SetInt(rentLimitKey(index), left - 1);
  if (RentLimit) RentLimit->setText(rentalsLabel(left - 1));
  UpdateKeysText();
  // The drive menu takes over from the car selection, as the garage's own Drive button does.
  if (SelectMode) MainSc->EnableMenu(SelectMode);
  play(kRentedSound);
  MainSc->SelectCar();
}

// Needs KeysText to be set or already filled by takeGarageSettings; otherwise it does nothing.
void RentCarSystem::UpdateKeysText() {
  if (KeysText) KeysText->setText(std::to_string(KX_API::GetKeys()));
}

void RentCarSystem::reflect(platform::Reflect<RentCarSystem>& r) {
  using R = RentCarSystem;
  r.field("MainSc", &R::MainSc)
      .field("PriceOfRent", &R::PriceOfRent)
      .field("RentLimit", &R::RentLimit)
      .field("KeysText", &R::KeysText)
      .field("SelectMode", &R::SelectMode)
      .field("GiftUI", &R::GiftUI)
      .field("KeysNCashMenu", &R::KeysNCashMenu)
      .field("RentCarButton", &R::RentCarButton)
      .field("PS", &R::PS)
      .op("ChangeRentACarPrice", &R::ChangeRentACarPrice)
      .op("RentACar", &R::RentACar)
      .op("UpdateKeysText", &R::UpdateKeysText);
}

}  // namespace game
