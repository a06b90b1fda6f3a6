#pragma once
// Car rental: for keys the garage's shown car (one the player does not own)
// is selected for the next race and the drive menu opens, without owning
// it. A rental is one race: the race offers no restart for a rented car. Each catalogue position can be rented three times in all; the price
// grows with the position (one key more every 15 cars). A player short of
// keys or rentals is sent to the case panel, where keys are earned.
//
// Left empty, MainSc, SelectMode (the map and mode menu), GiftUI,
// KeysNCashMenu and KeysText (the keys display of the advertisement manager
// on "Scripts") are the running garage's, so the panel can come from a
// template.

#include "garage/RentalPanel.h"
#include "platform/engine/reflection.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

class KX_MainMenuHandler;
class PlaySound;

class RentCarSystem : public RentalPanel {
 public:
  RentCarSystem() = default;
  RentCarSystem(const RentCarSystem&) = default;
  ~RentCarSystem() override;

  platform::Ref<KX_MainMenuHandler> MainSc;
  platform::Ref<platform::Text> PriceOfRent;
  platform::Ref<platform::Text> RentLimit;  // "2 / 3"
  platform::Ref<platform::Text> KeysText;
  platform::Ref<platform::GameObject> SelectMode;     // the drive menu, opened after a rental
  platform::Ref<platform::GameObject> GiftUI;         // the case panel
  platform::Ref<platform::GameObject> KeysNCashMenu;  // opened with the case panel
  platform::Ref<platform::GameObject> RentCarButton;  // holds a Button
  platform::Ref<PlaySound> PS;

  static constexpr int kRentals = 3;
  static constexpr int kShortSound = 13;
  static constexpr int kRentedSound = 3;

  void ChangeRentACarPrice() override;
  void RentACar();
  void UpdateKeysText();

  static void reflect(platform::Reflect<RentCarSystem>& r);

 private:
  void takeGarageSettings();
  int rentalsLeft(int carIndex);
  void play(int clip);
};

}  // namespace game
