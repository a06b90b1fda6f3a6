#pragma once
// The garage controller: makes a display instance of every catalogue car,
// shows one at a time, buys the shown car with coins (or points the player
// at the case panel when coins are short), switches the garage panels,
// stores the chosen car, race mode, map and online switch, and loads the
// race scene.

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

class KX_MainMenuHandler : public platform::Component {
 public:
  KX_MainMenuHandler() = default;
  KX_MainMenuHandler(const KX_MainMenuHandler&) = default;
  ~KX_MainMenuHandler() override;

  // Every display instance is placed at this object's position and rotation.
  platform::GameObject* carSpawnLocation = nullptr;
  CarSelection* CarSelSc = nullptr;
  std::vector<platform::GameObject*> createdCars;  // one per catalogue entry, same index
  platform::VehicleController* currentCar = nullptr;
  platform::ModificationApplier* currentApplier = nullptr;
  int carIndex = 0;  // catalogue index of the shown car
  platform::GameObject* optionsMenu = nullptr;
  platform::GameObject* carSelectionMenu = nullptr;
  platform::GameObject* modsSelectionMenu = nullptr;
  platform::GameObject* sceneSelectionMenu = nullptr;
  platform::GameObject* creditsMenu = nullptr;
  platform::GameObject* loadingScreen = nullptr;
  platform::Slider* loadingBar = nullptr;
  std::shared_ptr<platform::AsyncOperation> async;  // the race-scene load, once started
  platform::GameObject* buyCarButton = nullptr;      // a text inside shows the price
  std::vector<platform::GameObject*> selectCarButton;
  platform::GameObject* modCarPanel = nullptr;
  platform::Text* currency = nullptr;
  platform::Text* vehicleNameText = nullptr;
  platform::Text* bestScoreOneWay = nullptr;
  platform::Text* bestScoreTwoWay = nullptr;
  platform::Text* bestScoreTimeLeft = nullptr;
  platform::Text* bestScoreBomb = nullptr;
  // The rental panel's object; its ChangeRentACarPrice runs when an unowned car is shown.
  platform::GameObject* RentSys = nullptr;
  platform::GameObject* RentaCar = nullptr;
  platform::AudioSource* mainMenuSoundtrack = nullptr;
  platform::GameObject* multiplayerMenu = nullptr;  // the online lobby, found at start
  platform::GameObject* Alert = nullptr;            // holds a text
  platform::AudioSource* BoughtCarAudio = nullptr;
  platform::GameObject* GiftUI = nullptr;
  platform::GameObject* KeysNCash = nullptr;

  static constexpr const char* kNotEnoughCoins = "НЕДОСТАТОЧНО СРЕДСТВ !";
  static constexpr const char* kAlreadyOwned = "Car is already owned!";
  static constexpr const char* kSoundtrackName = "Main Menu Soundtrack";
  static constexpr float kDefaultMusicVolume = 0.35f;
  static constexpr int kTestMoney = 1000000;

  // The running garage's controller: found in the scene on first use, then
  // kept until that controller goes away. Null outside the garage.
  static KX_MainMenuHandler* Instance();

  void Awake() override;
  void Update() override;

  void CreateCars();
  // Shows the car at carIndex (and refreshes the rental panel for an unowned one).
  void SpawnCar();
  // Shows car `index` without changing carIndex; callers set it.
  void SpawnCar(int index);
  void BuyCar();
  void TestDriveAd();
  void SelectCar();
  void PositiveCarIndex();
  void NegativeCarIndex();
  void EnableMenu(platform::GameObject* menu);
  void SelectScene(std::string sceneName);
  void SelectMode(int mode);
  void StartRace();
  void BestScores();
  void SetMultiplayer(bool state);
  void QuitGame();

  static void reflect(platform::Reflect<KX_MainMenuHandler>& r);

 private:
  void reportMissingWiring();
  void leaveOnlinePlay();
  void startSoundtrack();
  const platform::VehicleEntry* entryAt(int index, const char* what);
  void showCar(int index, bool refreshRental);
  void setPriceText(const std::string& text);
  void showAlert(const std::string& text);

  static KX_MainMenuHandler* instance_;
};

// Registers the garage behaviours under their class names.
void registerGarageTypes(platform::TypeRegistry& registry);

}  // namespace game
