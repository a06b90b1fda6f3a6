/*
 * Runs the garage menu: it shows one car at a time with the buttons its ownership calls for, sells
 * cars, switches panels and starts the race scene. Awake settles the stored car index and sizes
 * the car slots before the first car is shown. Start-up, the arrows and a purchase all end in
 * showCar, which sets the price, the buttons and the display instance together. carIndex is the
 * car being browsed, and it reaches the store only through SelectCar, which StartRace calls first.
 * Update then follows the scene load and brings the player back to the cars if it fails.
 */
#include "garage/KX_MainMenuHandler.h"

#include <array>
#include <string>
#include <utility>

#include "garage/CameraAnimSystem.h"
#include "garage/CarSelection.h"
#include "garage/RentalPanel.h"
#include "platform/ads/advertising.h"
#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/engine/world.h"
#include "platform/net/network_service.h"
#include "platform/racing/modification_applier.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_catalogue.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/KX_API.h"
#include "profile/admanager.h"
#include "profile/keys.h"
#include "profile/music_volume.h"
#include "platform/store/profile_store.h"

namespace game {

namespace {

// Online play's names, looked up by text until those behaviours exist here.
constexpr const char* kRaceRelay = "KX_TandemHandler";
// An object name only, with a space in it; the name above is tried both as an object name and as a
// component type.
constexpr const char* kRaceRelayTemplate = "KX_Tandem Handler";
constexpr const char* kLobbyType = "KX_TandemLobbyManager";
// Tag of the object that carries the purchase presentation and the advertisement manager.
constexpr const char* kScriptsTag = "Scripts";

void setAll(const std::vector<platform::Ref<platform::GameObject>>& objects, bool on) {
  for (platform::GameObject* o : objects) setActive(o, on);
}

// Compares registered type names as exact text, so the class itself need not be known here. A
// component whose type is not registered never matches.
bool hasComponentOfType(const platform::GameObject& o, const platform::TypeRegistry& registry, std::string_view type) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    const platform::Component& c = o.componentAt(i);
    if (c.destroyed()) continue;
    const platform::TypeInfo* info = registry.typeOf(c);
    if (info && info->name == type) return true;
  }
  return false;
}

}  // namespace

KX_MainMenuHandler::~KX_MainMenuHandler() = default;

KX_MainMenuHandler* KX_MainMenuHandler::Instance() {
  platform::World* w = platform::World::current();
  // Callers must expect null, both without a running world and in a scene without this handler. A
  // successful search is stored, so later calls skip it.
  if (!w) return nullptr;
  // Kept in the world's slot, which reads as null once the garage scene ends.
  if (auto* kept = w->instance<KX_MainMenuHandler>()) return kept;
  auto* found = w->findObjectOfType<KX_MainMenuHandler>(true);
  if (found) w->setInstance(found);
  return found;
}

// Garage start ------------------------------------------------------------------

void KX_MainMenuHandler::Awake() {
  // Registered before the other steps, so whatever they call already gets this handler from
  // Instance().
  world().setInstance(this);
  reportMissingWiring();
  leaveOnlinePlay();

  platform::World& w = world();
  // Normal speed and an unpaused listener are set outright, whatever the scene before left behind.
  w.time().setTimeScale(1);
  auto& listener = w.service<platform::AudioListener>();
  listener.setVolume(w.store().GetFloat(kMasterVolume, 1.0f));
  listener.setPaused(false);

  startSoundtrack();

  // With the test setting on, the stored balance is overwritten at every garage start, not topped
  // up.
  if (w.service<platform::RacingSettings>().testMoney) w.store().SetInt(kCurrency, kTestMoney);

  carIndex = w.store().GetInt(kSelectedPlayerCarIndex, 0);
  const size_t cars = w.service<platform::VehicleCatalogue>().cars.size();
  // With 10 cars the valid indices are 0 to 9, so a stored 10 or -1 falls back to 0. An empty
  // catalogue also gives 0, but without this warning, as there is no car 0 to show. The store
  // keeps the bad value until the next SelectCar.
  if (carIndex < 0 || static_cast<size_t>(carIndex) >= cars) {
    if (cars > 0)
      w.log().warning("KX_MainMenuHandler: the stored car index " + std::to_string(carIndex) +
                      " is not in the catalogue; showing car 0");
    carIndex = 0;
  }

  CreateCars();
  SpawnCar();
  EnableMenu(carSelectionMenu);

  // The online lobby is optional: a garage without one simply has no online switch target.
  w.forEachObject(true, [&](platform::GameObject& o) {
    // The first object with a lobby wins: once multiplayerMenu is set, the test stops before
    // looking at components.
    if (!multiplayerMenu && hasComponentOfType(o, w.registry(), kLobbyType)) multiplayerMenu = &o;
  });
}

void KX_MainMenuHandler::reportMissingWiring() {
  // This only reports, and start-up goes on with whatever is set. selectCarButton, vehicleNameText
  // and BoughtCarAudio are not in the list, so leaving them unset is not logged.
  const std::pair<const char*, const void*> required[] = {
      {"carSpawnLocation", carSpawnLocation}, {"CarSelSc", CarSelSc},
      {"optionsMenu", optionsMenu},           {"carSelectionMenu", carSelectionMenu},
      {"modsSelectionMenu", modsSelectionMenu}, {"sceneSelectionMenu", sceneSelectionMenu},
      {"creditsMenu", creditsMenu},           {"loadingScreen", loadingScreen},
      {"loadingBar", loadingBar},             {"buyCarButton", buyCarButton},
      {"modCarPanel", modCarPanel},           {"currency", currency},
      {"bestScoreOneWay", bestScoreOneWay},   {"bestScoreTwoWay", bestScoreTwoWay},
      {"bestScoreTimeLeft", bestScoreTimeLeft}, {"bestScoreBomb", bestScoreBomb},
      {"RentSys", RentSys},                   {"RentaCar", RentaCar},
      {"Alert", Alert},                       {"GiftUI", GiftUI},
      {"KeysNCash", KeysNCash},
  };
  for (const auto& [name, value] : required)
    if (!value) world().log().error(std::string("KX_MainMenuHandler on '") + gameObject().path() + "': '" + name + "' is not set");
}

void KX_MainMenuHandler::leaveOnlinePlay() {
  platform::World& w = world();
  auto& net = w.service<platform::NetworkService>();
  if (net.isConnected()) net.disconnect();

  // A race relay left over from an online race must not follow the player into the garage.
  std::vector<platform::GameObject*> relays;
  w.forEachObject(true, [&](platform::GameObject& o) {
    // One condition covers all three signs of a relay, so an object that shows several is still
    // listed, and destroyed, once.
    if (o.name() == kRaceRelay || o.name() == kRaceRelayTemplate || hasComponentOfType(o, w.registry(), kRaceRelay))
      relays.push_back(&o);
  });
  // Destroyed after the walk, so the world's objects do not change while forEachObject is visiting
  // them.
  for (platform::GameObject* relay : relays) w.destroy(relay);
}

void KX_MainMenuHandler::startSoundtrack() {
  platform::World& w = world();
  const auto& clips = w.service<platform::RacingSettings>().garageSoundtracks;
  if (clips.empty()) return;
  // The pick is used as an index without a check, so range must leave out its upper bound: with 3
  // clips only 0, 1 and 2 are valid.
  const int pick = w.random().range(0, static_cast<int>(clips.size()));
  const float volume = readMusicVolume(w.store(), w.log());
  mainMenuSoundtrack = platform::RacingSettings::createAudioSource(gameObject(), kSoundtrackName, clips[static_cast<size_t>(pick)],
                                                                   volume, true, true, false, 0, 0);
  // The garage music plays on over a paused listener.
  if (mainMenuSoundtrack) mainMenuSoundtrack->ignoreListenerPause = true;
}

// Cars ---------------------------------------------------------------------------

void KX_MainMenuHandler::CreateCars() {
  const size_t cars = world().service<platform::VehicleCatalogue>().cars.size();
  // Only the slots are made here, one per catalogue entry; displayCar builds a car the first time
  // it is shown.
  createdCars.assign(cars, nullptr);
  built_.assign(cars, false);
  shownCar_ = nullptr;
}

platform::GameObject* KX_MainMenuHandler::displayCar(size_t index) {
  // A negative index cast to size_t becomes huge, so this one test refuses it too.
  if (index >= createdCars.size()) return nullptr;
  if (built_[index]) return createdCars[index];
  // Marked before the attempt, so a car that cannot be made is tried once. Later calls return the
  // null left in its slot instead of spawning again.
  built_[index] = true;
  platform::World& w = world();
  const auto& cars = w.service<platform::VehicleCatalogue>().cars;
  if (index >= cars.size()) return nullptr;
  platform::VehicleSceneManager* registry = platform::VehicleSceneManager::Instance();
  // Without a spawn location the car stands unrotated at the world origin.
  const platform::Vec3 position = carSpawnLocation ? carSpawnLocation->transform().position() : platform::Vec3(0, 0, 0);
  const platform::Quat rotation = carSpawnLocation ? carSpawnLocation->transform().rotation() : platform::Quat(1, 0, 0, 0);
  platform::GameObject* car = registry ? registry->SpawnVehicle(cars[index].playerCar, position, rotation, false, false, false) : nullptr;
  if (!car) {
    w.log().error("KX_MainMenuHandler: car " + std::to_string(index) + " ('" + cars[index].vehicleName + "') could not be made");
    return nullptr;
  }
  createdCars[index] = car;
  // Display cars never talk to a room.
  platform::VehicleSceneManager::removeNetworkComponents(*car);
  platform::VehicleController::makeDisplayOnly(*car);  // nor drive off the stand
  if (auto* controller = car->getComponent<platform::VehicleController>()) controller->lowBeamHeadLightsOn = false;
  // Handed back hidden; showCar turns it on once the previous car is down.
  car->SetActive(false);
  return car;
}

// Checks an index for the public methods; `what` names the caller in the log. The result points
// into the catalogue's own list, so it must not be held across a change to that list.
const platform::VehicleEntry* KX_MainMenuHandler::entryAt(int index, const char* what) {
  const auto& cars = world().service<platform::VehicleCatalogue>().cars;
  if (index < 0 || static_cast<size_t>(index) >= cars.size()) {
    world().log().error(std::string("KX_MainMenuHandler.") + what + ": there is no car " + std::to_string(index) + " in the catalogue");
    return nullptr;
  }
  return &cars[static_cast<size_t>(index)];
}

void KX_MainMenuHandler::SpawnCar() { showCar(carIndex); }

// Leaves carIndex alone. BuyCar, SelectCar and the arrows go on from carIndex, so a caller that
// means to move the browsing position must set that as well.
void KX_MainMenuHandler::SpawnCar(int index) { showCar(index); }

void KX_MainMenuHandler::setPriceText(const std::string& text) {
  if (!buyCarButton) return;
  if (auto* label = buyCarButton->getComponentInChildren<platform::Text>(true)) label->setText(text);
}

void KX_MainMenuHandler::showCar(int index) {
  const platform::VehicleEntry* entry = entryAt(index, "SpawnCar");
  // A bad index stops here, before anything changes: the earlier car and its buttons stay up.
  if (!entry) return;
  // A price of 0 or the catalogue's unlocked flag makes a car free.
  if (entry->price < 1 || entry->unlocked) {
    // Read before the unlock, because afterwards a first showing could not be told from a later
    // one and the ticks would not be refreshed.
    const bool owned = KX_API::OwnedVehicle(index);
    KX_API::UnlockVehice(index);
    // A free car is owned from the moment it is shown: its tick on the strip too.
    if (!owned && CarSelSc) CarSelSc->SetTicks();
  }
  // A message about the car shown before ("not enough coins") is not about this one.
  setActive(Alert, false);

  // Asked again instead of reusing the earlier answer, so a free car unlocked just above gets the
  // owner's buttons at once.
  if (KX_API::OwnedVehicle(index)) {
    setPriceText("");
    setActive(buyCarButton, false);
    setActive(RentaCar, false);
    setAll(selectCarButton, true);
    setActive(modCarPanel, true);
  } else {
    setPriceText(std::to_string(entry->price));
    setAll(selectCarButton, false);
    setActive(buyCarButton, true);
    setActive(RentaCar, true);
    setActive(modCarPanel, false);
    // Every way of showing a car refreshes the rental panel, the car strip's
    // too: the panel must never show another car's price.
    if (RentSys) RentSys->ChangeRentACarPrice();
  }

  // Display cars are made hidden and only one is up at a time: hide the one shown last.
  if (platform::GameObject* shown = shownCar_) shown->SetActive(false);
  // Fetched after the hiding above. When the same car is shown again, as after a purchase, it goes
  // off and on and ends up visible.
  platform::GameObject* car = displayCar(static_cast<size_t>(index));
  // Stored even when null, so the next call does not hide a car that is already down.
  shownCar_ = car;
  if (!car) {
    world().log().error("KX_MainMenuHandler.SpawnCar: car " + std::to_string(index) + " has no display instance");
    // Cleared so that SendToShownCar refuses, rather than reaching the hidden car shown before.
    currentCar = nullptr;
    currentApplier = nullptr;
  } else {
    car->SetActive(true);
    currentCar = car->getComponent<platform::VehicleController>();
    currentApplier = car->getComponent<platform::ModificationApplier>();
    if (platform::VehicleSceneManager* registry = platform::VehicleSceneManager::Instance()) {
      // A car without a controller still stands on display, but it is not registered and
      // SendToShownCar treats it as no car.
      if (currentCar)
        registry->RegisterPlayerVehicle(currentCar, false, false);
      else
        world().log().error("KX_MainMenuHandler.SpawnCar: '" + car->name() + "' has no VehicleController");
    }
  }

  // The name comes from the catalogue, so it is right even when the car could not be made.
  if (vehicleNameText) vehicleNameText->setText(entry->vehicleName);
}

void KX_MainMenuHandler::PositiveCarIndex() {
  if (createdCars.empty()) return;
  ++carIndex;
  // With 5 cars, stepping on from 4 gives 5, which wraps to 0.
  if (carIndex >= static_cast<int>(createdCars.size())) carIndex = 0;
  SpawnCar();
}

void KX_MainMenuHandler::NegativeCarIndex() {
  if (createdCars.empty()) return;
  --carIndex;
  // With 5 cars, stepping back from 0 gives -1, which wraps to 4. With none it would stay at -1,
  // hence the empty check above.
  if (carIndex < 0) carIndex = static_cast<int>(createdCars.size()) - 1;
  SpawnCar();
}

// Purchase -------------------------------------------------------------------------

void KX_MainMenuHandler::showAlert(const std::string& text) {
  // The alert has no timer: it stays until showCar hides it, so a message must be raised after a
  // car is shown, not before.
  if (!Alert) return;
  Alert->SetActive(true);
  if (auto* label = Alert->getComponentInChildren<platform::Text>(true)) label->setText(text);
}

void KX_MainMenuHandler::BuyCar() {
  const platform::VehicleEntry* entry = entryAt(carIndex, "BuyCar");
  if (!entry) return;
  if (KX_API::OwnedVehicle(carIndex)) {
    world().log().error(kAlreadyOwned);
    return;
  }
  // An exact balance is enough: 500 coins buy a car priced 500.
  if (KX_API::GetCurrency() < entry->price) {
    showAlert(kNotEnoughCoins);
    // Short of coins: the case panel earns them, as long as an advertisement can pay out.
    if (world().service<platform::Advertising>().isRewardedReady()) {
      setActive(GiftUI, true);
      setActive(KeysNCash, true);
    }
    return;
  }

  // The comparison above only picks the message; this call takes the coins, and if it refuses,
  // nothing is unlocked.
  if (!KX_API::ConsumeCurrency(entry->price)) return;
  platform::GameObject* scripts = world().findWithTag(kScriptsTag);
  CameraAnimSystem* presentation = scripts ? scripts->getComponent<CameraAnimSystem>() : nullptr;
  // The coins are already spent here, so a missing presentation is logged and the purchase still
  // goes through.
  if (presentation)
    presentation->PlayCarAnim(carIndex);
  else
    world().log().error("KX_MainMenuHandler.BuyCar: no purchase presentation on the object tagged 'Scripts'");
  // Must come before SpawnCar, which reads ownership to swap the buy and rent buttons for the
  // select ones.
  KX_API::UnlockVehice(carIndex);
  SpawnCar();
  // Needed here because showCar refreshes the ticks only when it has just given away a free car.
  if (CarSelSc) CarSelSc->SetTicks();
}

void KX_MainMenuHandler::TestDriveAd() {
  platform::GameObject* scripts = world().findWithTag(kScriptsTag);
  admanager* ads = scripts ? scripts->getComponent<admanager>() : nullptr;
  if (!ads) {
    world().log().error("KX_MainMenuHandler.TestDriveAd: no advertisement manager on the object tagged 'Scripts'");
    return;
  }
  ads->showad();
}

// Panels and choices -----------------------------------------------------------------

void KX_MainMenuHandler::EnableMenu(platform::GameObject* menu) {
  // All six panels close before the null check, so a call without a panel leaves none of them
  // open. multiplayerMenu is not among them, so opening another panel leaves the lobby as it is.
  for (platform::GameObject* panel : {optionsMenu, carSelectionMenu, modsSelectionMenu, sceneSelectionMenu, creditsMenu, loadingScreen})
    setActive(panel, false);
  if (!menu) {
    world().log().error("KX_MainMenuHandler.EnableMenu: no panel given");
    return;
  }
  menu->SetActive(true);
  // The scores are read afresh each time this panel opens.
  if (menu == modsSelectionMenu) BestScores();
}

void KX_MainMenuHandler::BestScores() {
  const std::array<int, 4> scores = KX_API::GetHighScores();
  // The order must match GetHighScores: index 0 is one way, 1 two way, 2 time left and 3 bomb.
  platform::Text* texts[] = {bestScoreOneWay, bestScoreTwoWay, bestScoreTimeLeft, bestScoreBomb};
  for (size_t i = 0; i < scores.size(); ++i)
    if (texts[i]) texts[i]->setText(std::to_string(scores[i]));
}

// Browsing alone is not remembered: without this call the next garage start shows the car stored
// before.
void KX_MainMenuHandler::SelectCar() { world().store().SetInt(kSelectedPlayerCarIndex, carIndex); }

void KX_MainMenuHandler::SelectScene(std::string sceneName) { world().store().SetString(kSelectedScene, sceneName); }

std::string KX_MainMenuHandler::chosenScene() const {
  // An empty stored name is no choice at all.
  std::string stored = world().store().GetString(kSelectedScene, "");
  // If defaultScene is empty as well, the load gets an empty name, which raceLoadFailed uses to
  // choose its message.
  return stored.empty() ? defaultScene : stored;
}

void KX_MainMenuHandler::SelectMode(int mode) { world().store().SetInt(kSelectedModeIndex, mode); }

void KX_MainMenuHandler::StartRace() {
  SelectCar();
  EnableMenu(loadingScreen);
  // The handle is kept because Update polls it for progress and failure.
  async = world().scenes().LoadSceneAsync(chosenScene());
}

void KX_MainMenuHandler::raceLoadFailed() {
  // The engine has logged why; the player goes back to the cars and is told.
  const bool noMap = async->sceneName().empty();
  // The scene name is read above because this drops the handle. It also ends the polling, so the
  // failure is handled once and not on every frame.
  async.reset();
  EnableMenu(carSelectionMenu);
  showAlert(noMap ? kNoMapChosen : kMapNotLoaded);
}

void KX_MainMenuHandler::SetMultiplayer(bool state) {
  world().store().SetInt(kMultiplayer, state ? 1 : 0);
  // Turning online play off only changes the stored flag; no panel is opened or closed.
  if (state && multiplayerMenu) EnableMenu(multiplayerMenu);
}

void KX_MainMenuHandler::QuitGame() { world().service<platform::Application>().Quit(); }

void KX_MainMenuHandler::SendToShownCar(std::string op) {
  if (!currentCar) {
    world().log().warning("KX_MainMenuHandler.SendToShownCar: no car is shown for '" + op + "'");
    return;
  }
  // A result of 0 is taken to mean that nothing on the car answered to the name.
  if (currentCar->gameObject().SendMessage(op) == 0)
    world().log().warning("KX_MainMenuHandler.SendToShownCar: '" + currentCar->gameObject().name() + "' has no '" + op + "'");
}

void KX_MainMenuHandler::Update() {
  // Written every frame, so a balance changed from anywhere shows up without a notice to this
  // handler.
  if (currency) currency->setText(std::to_string(KX_API::GetCurrency()));
  if (async && async->failed()) raceLoadFailed();
  // async is tested again because the failure branch above may just have cleared it.
  if (async && !async->isDone() && loadingBar) loadingBar->setValue(async->progress());
}

void KX_MainMenuHandler::reflect(platform::Reflect<KX_MainMenuHandler>& r) {
  using H = KX_MainMenuHandler;
  // These texts are the names by which members are found from outside, so renaming a member should
  // leave its text alone. SpawnCar appears twice, and the casts pick the overload. multiplayerMenu
  // is not listed, as Awake searches for it.
  r.field("carSpawnLocation", &H::carSpawnLocation)
      .field("CarSelSc", &H::CarSelSc)
      .field("optionsMenu", &H::optionsMenu)
      .field("carSelectionMenu", &H::carSelectionMenu)
      .field("modsSelectionMenu", &H::modsSelectionMenu)
      .field("sceneSelectionMenu", &H::sceneSelectionMenu)
      .field("creditsMenu", &H::creditsMenu)
      .field("loadingScreen", &H::loadingScreen)
      .field("loadingBar", &H::loadingBar)
      .field("buyCarButton", &H::buyCarButton)
      .field("selectCarButton", &H::selectCarButton)
      .field("modCarPanel", &H::modCarPanel)
      .field("currency", &H::currency)
      .field("vehicleNameText", &H::vehicleNameText)
      .field("bestScoreOneWay", &H::bestScoreOneWay)
      .field("bestScoreTwoWay", &H::bestScoreTwoWay)
      .field("bestScoreTimeLeft", &H::bestScoreTimeLeft)
      .field("bestScoreBomb", &H::bestScoreBomb)
      .field("RentSys", &H::RentSys)
      .field("RentaCar", &H::RentaCar)
      .field("Alert", &H::Alert)
      .field("BoughtCarAudio", &H::BoughtCarAudio)
      .field("GiftUI", &H::GiftUI)
      .field("KeysNCash", &H::KeysNCash)
      .field("defaultScene", &H::defaultScene)
      .op("CreateCars", &H::CreateCars)
      .op("SpawnCar", static_cast<void (H::*)()>(&H::SpawnCar))
      .op("SpawnCar", static_cast<void (H::*)(int)>(&H::SpawnCar))
      .op("BuyCar", &H::BuyCar)
      .op("TestDriveAd", &H::TestDriveAd)
      .op("SelectCar", &H::SelectCar)
      .op("PositiveCarIndex", &H::PositiveCarIndex)
      .op("NegativeCarIndex", &H::NegativeCarIndex)
      .op("EnableMenu", &H::EnableMenu)
      .op("SelectScene", &H::SelectScene)
      .op("SelectMode", &H::SelectMode)
      .op("StartRace", &H::StartRace)
      .op("BestScores", &H::BestScores)
      .op("SetMultiplayer", &H::SetMultiplayer)
      .op("QuitGame", &H::QuitGame)
      .op("SendToShownCar", &H::SendToShownCar);
}

}  // namespace game
