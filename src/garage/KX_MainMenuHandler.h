#pragma once
// The garage controller: makes a display instance of every catalogue car,
// shows one at a time, buys the shown car with coins (or points the player
// at the case panel when coins are short), switches the garage panels,
// stores the chosen car, race mode, map and online switch, and loads the
// race scene (a load that fails brings the player back to the cars with a
// message on the alert banner).

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class AsyncOperation;
class AudioSource;
class ModificationApplier;
class Slider;
class Text;
class TypeRegistry;
class VehicleController;
struct VehicleEntry;
}  // namespace platform

namespace game {

class CarSelection;
class RentalPanel;

class KX_MainMenuHandler : public platform::Component {
 public:
  KX_MainMenuHandler() = default;
  KX_MainMenuHandler(const KX_MainMenuHandler&) = default;
  ~KX_MainMenuHandler() override;

  // Every display instance is placed at this object's position and rotation.
  platform::Ref<platform::GameObject> carSpawnLocation;
  platform::Ref<CarSelection> CarSelSc;
  // One per catalogue entry, same index; an entry stays none until that
  // car is first shown (see displayCar).
  std::vector<platform::Ref<platform::GameObject>> createdCars;
  platform::Ref<platform::VehicleController> currentCar;
  platform::Ref<platform::ModificationApplier> currentApplier;
  int carIndex = 0;  // catalogue index of the shown car
  platform::Ref<platform::GameObject> optionsMenu;
  platform::Ref<platform::GameObject> carSelectionMenu;
  platform::Ref<platform::GameObject> modsSelectionMenu;
  platform::Ref<platform::GameObject> sceneSelectionMenu;
  platform::Ref<platform::GameObject> creditsMenu;
  platform::Ref<platform::GameObject> loadingScreen;
  platform::Ref<platform::Slider> loadingBar;
  std::shared_ptr<platform::AsyncOperation> async;  // the race-scene load, once started
  platform::Ref<platform::GameObject> buyCarButton;      // a text inside shows the price
  std::vector<platform::Ref<platform::GameObject>> selectCarButton;
  platform::Ref<platform::GameObject> modCarPanel;
  platform::Ref<platform::Text> currency;
  platform::Ref<platform::Text> vehicleNameText;
  platform::Ref<platform::Text> bestScoreOneWay;
  platform::Ref<platform::Text> bestScoreTwoWay;
  platform::Ref<platform::Text> bestScoreTimeLeft;
  platform::Ref<platform::Text> bestScoreBomb;
  // The rental panel; refreshed when an unowned car is shown.
  platform::Ref<RentalPanel> RentSys;
  platform::Ref<platform::GameObject> RentaCar;
  platform::Ref<platform::AudioSource> mainMenuSoundtrack;
  platform::Ref<platform::GameObject> multiplayerMenu;  // the online lobby, found at start
  platform::Ref<platform::GameObject> Alert;            // holds a text
  platform::Ref<platform::AudioSource> BoughtCarAudio;
  platform::Ref<platform::GameObject> GiftUI;
  platform::Ref<platform::GameObject> KeysNCash;
  // The map START loads until the player picks one. Scene content; it is
  // not stored: "SelectedScene" holds only what the player selected.
  std::string defaultScene;

  static constexpr const char* kNotEnoughCoins = "НЕДОСТАТОЧНО СРЕДСТВ !";
  static constexpr const char* kAlreadyOwned = "Car is already owned!";
  static constexpr const char* kNoMapChosen = "CHOOSE A MAP FIRST !";
  static constexpr const char* kMapNotLoaded = "THE MAP COULD NOT BE LOADED !";
  static constexpr const char* kSoundtrackName = "Main Menu Soundtrack";
  static constexpr int kTestMoney = 1000000;

  // The running garage's controller: found in the scene on first use, then
  // kept until that controller goes away. Null outside the garage.
  static KX_MainMenuHandler* Instance();

  void Awake() override;
  void Update() override;

  // Makes room for one display car per catalogue entry; each is built when
  // first shown, so opening the garage builds one car, not the catalogue.
  void CreateCars();
  // The display car of catalogue entry `index`, built now if it never was;
  // none if it could not be made or has been destroyed since.
  platform::GameObject* displayCar(size_t index);
  // Shows the car at carIndex (and refreshes the rental panel for an unowned one).
  void SpawnCar();
  // Shows car `index` the same way without changing carIndex; callers set it.
  void SpawnCar(int index);
  void BuyCar();
  void TestDriveAd();
  void SelectCar();
  void PositiveCarIndex();
  void NegativeCarIndex();
  void EnableMenu(platform::GameObject* menu);
  void SelectScene(std::string sceneName);
  // The map START would load: the stored choice, else (nothing or an empty
  // name stored) defaultScene.
  std::string chosenScene() const;
  void SelectMode(int mode);
  void StartRace();
  void BestScores();
  void SetMultiplayer(bool state);
  void QuitGame();
  // Runs operation `op` on the shown car's components (its level texts'
  // "updatestats", say): a button cannot name a display instance, which is
  // made when the garage starts.
  void SendToShownCar(std::string op);

  static void reflect(platform::Reflect<KX_MainMenuHandler>& r);

 private:
  void reportMissingWiring();
  void leaveOnlinePlay();
  void startSoundtrack();
  const platform::VehicleEntry* entryAt(int index, const char* what);
  void showCar(int index);
  void setPriceText(const std::string& text);
  void showAlert(const std::string& text);
  void raceLoadFailed();

  platform::Ref<platform::GameObject> shownCar_;  // the display car up now
  std::vector<bool> built_;                        // by catalogue index: displayCar has made it

};

}  // namespace game
