// The garage's start: sound, time, test money, leftovers of online play,
// the lobby, the race start and the controller's lifetime.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <thread>

#include "garage_scene.h"
#include "profile/KX_API.h"
#include "platform/store/profile_store.h"

namespace garage_test {
namespace {

using game::KX_API;
using game::KX_MainMenuHandler;

// The music source lives on a child of the garage object and is found by name; null means that no
// such child was made, which is how the test without soundtracks recognises silence.
platform::GameObject* soundtrackObject(platform::GameObject& garageObject) { return garageObject.find("Main Menu Soundtrack"); }

struct VolumeCase {
  // When false, the volume key is left out of the store and musicVolume is not used, which
  // separates "never set" from "set to 0".
  bool stored;
  float musicVolume;
  float expected;
};

// Adds the parameter to the ordinary garage fixture, so the volume cases run on the same scene and
// helpers as the other tests.
class SoundtrackTest : public GarageTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundtrackTest, GarageMusicLoopsAtTheStoredVolumeThroughAPause) {
  const VolumeCase& c = GetParam();
  if (c.stored) store().SetFloat(game::kMusicVolume, c.musicVolume);
  // The list has to be in place before openGarage, since the soundtrack is picked while the scene
  // starts.
  platform::RacingSettings settings;
  settings.garageSoundtracks = {{"theme_a", 0}, {"theme_b", 0}, {"theme_c", 0}};
  tw.world.setService(std::make_shared<platform::RacingSettings>(settings));
  constexpr uint64_t kSeed = 77;
  tw.world.random().seed(kSeed);
  openGarage();

  platform::GameObject* holder = soundtrackObject(object("Garage"));
  ASSERT_NE(holder, nullptr);
  auto* source = holder->getComponent<platform::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(garage().mainMenuSoundtrack, source);
  // A second generator with the same seed repeats the garage's draw, so the expected track is
  // computed and not hard-coded. This holds only while the soundtrack pick is the first draw from
  // the world's generator after seeding; an earlier draw during the start would shift the
  // sequence.
  platform::Random expectedDraw(kSeed);
  EXPECT_EQ(source->clip().name, settings.garageSoundtracks[static_cast<size_t>(expectedDraw.range(0, 3))].name);
  EXPECT_FLOAT_EQ(source->volume(), c.expected);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->ignoreListenerPause);
  EXPECT_FLOAT_EQ(source->minDistance, 0);
  EXPECT_FLOAT_EQ(source->maxDistance, 0);
  EXPECT_TRUE(source->isPlaying());
  // The garage keeps its own pointer to this source and the music has to last, so the holder must
  // not carry the component that removes sounds once they end.
  EXPECT_EQ(holder->getComponent<platform::DestroyWhenSilent>(), nullptr);

  // Pausing the listener after the start checks the behaviour behind ignoreListenerPause, not just
  // the flag: the source has to be still playing two frames later.
  tw.world.service<platform::AudioListener>().setPaused(true);
  tw.frames(2);
  EXPECT_TRUE(source->isPlaying());
}

// A stored 0 is a real choice and stays silent. Values outside 0 to 1 are not clamped but replaced
// by the default, so -0.5 and 1.5 both give 0.35, the same as when nothing is stored.
INSTANTIATE_TEST_SUITE_P(MusicVolume, SoundtrackTest,
                         ::testing::Values(VolumeCase{false, 0, 0.35f}, VolumeCase{true, 0.6f, 0.6f}, VolumeCase{true, 0, 0},
                                           VolumeCase{true, -0.5f, 0.35f}, VolumeCase{true, 1.5f, 0.35f}));

TEST_F(GarageTest, SoundtrackPickIsSpreadOverTheList) {
  platform::RacingSettings settings;
  settings.garageSoundtracks = {{"theme_a", 0}, {"theme_b", 0}};
  tw.world.setService(std::make_shared<platform::RacingSettings>(settings));
  openGarage();
  std::set<std::string> heard;
  // The pick is not seeded here. If both tracks are equally likely, 16 visits all hear the same
  // one with a chance of 2 in 65536, about 1 in 32768, so a failure points to the pick and not to
  // bad luck.
  for (int visit = 0; visit < 16; ++visit) {
    restartGarage();
    heard.insert(garage().mainMenuSoundtrack->clip().name);
  }
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(GarageTest, NoSoundtracksMeansNoMusicAndNoError) {
  openGarage();
  EXPECT_EQ(soundtrackObject(object("Garage")), nullptr);
  EXPECT_EQ(garage().mainMenuSoundtrack, nullptr);
  // Only error lines count; the garage may still log at other levels.
  for (const platform::LogLine& line : tw.log().lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

TEST_F(GarageTest, StartRestoresTimeAndTheListener) {
  store().SetFloat(game::kMasterVolume, 0.5f);
  // Time and sound are put into the state a paused race would leave behind, so the checks below
  // can pass only if the start resets them.
  tw.world.time().setTimeScale(0);
  auto& listener = tw.world.service<platform::AudioListener>();
  listener.setPaused(true);
  openGarage();
  EXPECT_FLOAT_EQ(tw.world.time().timeScale(), 1);
  EXPECT_FLOAT_EQ(listener.volume(), 0.5f);
  EXPECT_FALSE(listener.paused());
}

TEST_F(GarageTest, ListenerVolumeDefaultsToFull) {
  // Starts from a volume other than 1, so the full volume seen afterwards must have been set by
  // the garage and is not just left over.
  tw.world.service<platform::AudioListener>().setVolume(0.2f);
  openGarage();
  EXPECT_FLOAT_EQ(tw.world.service<platform::AudioListener>().volume(), 1);
}

TEST_F(GarageTest, TestMoneySwitchFillsTheCoins) {
  // The 12 coins show that the switch overwrites the balance: adding to it would give 1000012.
  store().SetInt(game::kCurrency, 12);
  platform::RacingSettings settings;
  settings.testMoney = true;
  tw.world.setService(std::make_shared<platform::RacingSettings>(settings));
  openGarage();
  EXPECT_EQ(KX_API::GetCurrency(), 1000000);
}

TEST_F(GarageTest, LeftoverRaceRelayIsDestroyedEvenWhenInactive) {
  platform::GameObject& relay = tw.world.createObject("KX_TandemHandler");
  relay.SetActive(false);
  tw.world.dontDestroyOnLoad(&relay);
  // Both objects are marked to survive scene loads, so the load alone removes neither. The
  // survivor shows that the garage picks out the relay and does not clear everything that was
  // carried over.
  platform::GameObject& keep = tw.world.createObject("Survivor");
  tw.world.dontDestroyOnLoad(&keep);
  openGarage();
  tw.frames(1);
  EXPECT_EQ(tw.world.find("KX_TandemHandler", true), nullptr);
  EXPECT_NE(tw.world.find("Survivor", true), nullptr);
}

// Stands in for the online lobby, found by its type name.
class LobbyProbe : public platform::Component {};

TEST_F(GarageTest, OnlineSwitchOpensTheLobbyFoundAtStart) {
  tw.world.registry().add<LobbyProbe>("KX_TandemLobbyManager");
  std::string json = kGarageJson;
  // Inactive on purpose, as the garage has to find a lobby that is switched off. The trailing
  // comma is needed because the text goes into the objects array directly in front of another
  // entry.
  const std::string lobby = R"({ "name": "Lobby", "active": false, "components": [ { "type": "KX_TandemLobbyManager" } ] },)";
  json.insert(json.find("{ \"name\": \"Garage\""), lobby);
  ASSERT_TRUE(tw.loadSceneText("MainMenu", json));

  ASSERT_EQ(garage().multiplayerMenu, &object("Lobby"));
  garage().SetMultiplayer(true);
  EXPECT_TRUE(active("Lobby"));
  EXPECT_FALSE(active("Canvas/CarSelectionPanel"));
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(store().GetInt(game::kMultiplayer, -1), 1);
}

TEST_F(GarageTest, WithoutALobbyTheOnlineSwitchOnlyStores) {
  openGarage();
  EXPECT_EQ(garage().multiplayerMenu, nullptr);
  garage().SetMultiplayer(true);
  EXPECT_EQ(store().GetInt(game::kMultiplayer, -1), 1);
  EXPECT_TRUE(active("Canvas/CarSelectionPanel"));
}

// Race start ------------------------------------------------------------------------

// A map scene file big enough to be read in several pieces.
std::string writeMapScene() {
  std::string path = ::testing::TempDir() + "garage_selection_map.json";
  std::ofstream out(path);
  out << R"({ "objects": [ { "name": "Track", "children": [)";
  // Writes Cone0 to Cone3999, with a comma before each entry but the first to keep the JSON valid.
  // The stream closes when the function returns, so the caller gets a finished file.
  for (int i = 0; i < 4000; ++i) out << (i ? "," : "") << R"({ "name": "Cone)" << i << R"(", "position": [)" << i << ", 0, 0] }";
  out << "] } ] }";
  return path;
}

TEST_F(GarageTest, StartRaceStoresTheChoicesAndTheBarFollowsTheLoad) {
  const std::string map = writeMapScene();
  tw.world.scenes().registerScene("Desert", map);
  openGarage();
  garage().SelectMode(2);
  garage().SelectScene("Desert");
  garage().PositiveCarIndex();  // an unowned car is stored too
  ASSERT_FALSE(owned(1));

  // Started by its text name and not by a direct call, which also checks that the operation is
  // registered on the controller.
  EXPECT_TRUE(call(garage(), "StartRace"));
  ASSERT_NE(garage().async, nullptr);
  // Has to be set before the next frame runs; otherwise the scene could switch and destroy the bar
  // and the controller that the loop below reads.
  garage().async->allowSceneActivation = false;  // hold the switch to watch the bar
  EXPECT_EQ(store().GetInt(game::kSelectedPlayerCarIndex, -1), 1);
  EXPECT_EQ(store().GetInt(game::kSelectedModeIndex, -1), 2);
  EXPECT_EQ(store().GetString(game::kSelectedScene), "Desert");
  EXPECT_TRUE(active("Canvas/Loading"));
  EXPECT_FALSE(active("Canvas/CarSelectionPanel"));

  // The bar shows what the load reported in that frame, never more.
  float last = 0;
  // The short sleep gives the background read time to advance. The limit of 2000 frames turns a
  // stuck load into a failed check below instead of a test that hangs.
  for (int frame = 0; frame < 2000 && bar("Canvas/Loading/Bar") < 0.9f; ++frame) {
    tw.frames(1);
    const float shown = bar("Canvas/Loading/Bar");
    EXPECT_GE(shown, last);
    // An upper bound and not an equality, because the load may move on between the bar's update
    // and this read.
    EXPECT_LE(shown, garage().async->progress());
    last = shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // With activation held back the load waits at 0.9, and the garage is still the active scene.
  // Only releasing it lets the next frame switch.
  EXPECT_FLOAT_EQ(bar("Canvas/Loading/Bar"), 0.9f);
  EXPECT_EQ(tw.world.scenes().activeSceneName(), "MainMenu");

  garage().async->allowSceneActivation = true;
  tw.frames(1);
  EXPECT_EQ(tw.world.scenes().activeSceneName(), "Desert");
  // The last cone written is there, so the whole file was read and not just its first pieces.
  EXPECT_NE(tw.world.find("Track/Cone3999"), nullptr);
  std::remove(map.c_str());
}

// The message is compared in full with the alert's text, while logged only has to occur somewhere
// in the log.
struct FailedStartCase {
  const char* name;
  const char* stored;  // the stored map; null: nothing stored
  const char* message;
  const char* logged;
};

TEST_F(GarageTest, FailedRaceLoadGoesBackToTheCarsWithAMessage) {
  const std::string broken = ::testing::TempDir() + "garage_broken_map.json";
  // The temporary stream is destroyed at the end of this statement, so the cut-off text is on disk
  // before the scene is registered and loaded.
  std::ofstream(broken) << R"({ "objects": [ { "name": "Track", )";  // cut off
  tw.world.scenes().registerScene("Broken", broken);
  const std::vector<FailedStartCase> cases = {
      {"no map chosen", nullptr, KX_MainMenuHandler::kNoMapChosen, "couldn't be loaded"},
      {"an empty name", "", KX_MainMenuHandler::kNoMapChosen, "couldn't be loaded"},
      {"a map the game does not have", "Atlantis", KX_MainMenuHandler::kMapNotLoaded, "'Atlantis' couldn't be loaded"},
      {"a broken map file", "Broken", KX_MainMenuHandler::kMapNotLoaded, "'Broken' failed to load"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // True for the first case only. The address comparison works because c is a reference into the
    // vector; a loop by value would make it false throughout, and the garage would be restarted
    // without having been opened.
    visitWithStoredMap(c.stored, &c == &cases.front());
    // Cleared after the visit, so the log check below can't be met by a line from an earlier case
    // or from the garage's start.
    tw.log().clear();
    garage().EnableMenu(&object("Canvas/Scenes"));
    garage().StartRace();
    EXPECT_TRUE(active("Canvas/Loading"));
    for (int frame = 0; frame < 100 && active("Canvas/Loading"); ++frame) {
      // Waiting for the file read before each frame makes the outcome depend on frames and not on
      // disk speed, so 100 frames are a generous limit.
      tw.world.scenes().waitForBackgroundReads();
      tw.frames(1);
    }
    EXPECT_EQ(tw.world.scenes().activeSceneName(), "MainMenu");
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_TRUE(active("Canvas/CarSelectionPanel"));
    EXPECT_TRUE(active("Canvas/Alert"));
    EXPECT_EQ(text("Canvas/Alert/Message"), c.message);
    EXPECT_EQ(garage().async, nullptr);
    EXPECT_TRUE(tw.log().contains(c.logged));
    // The choice is kept as it was.
    EXPECT_EQ(store().HasKey(game::kSelectedScene), c.stored != nullptr);
  }
  std::remove(broken.c_str());
}

TEST_F(GarageTest, PreselectedMapStartsTheRaceUntilThePlayerPicksOne) {
  // These maps are built by a function and not read from a file, so two frames are enough for the
  // switch.
  for (const char* map : {"CityMap", "HighwayMap"})
    tw.world.scenes().registerScene(map, [](platform::Scene& s) { s.createObject("Track"); });
  std::string json = kGarageJson;
  const std::string from = R"("KeysNCash": "Canvas/KeysNCash")";
  // Puts the matched entry back and adds defaultScene after it, which sets the preselection on the
  // controller without a second copy of the scene text.
  json.replace(json.find(from), from.size(), from + R"(, "defaultScene": "CityMap")");

  ASSERT_TRUE(tw.loadSceneText("MainMenu", json));
  EXPECT_EQ(garage().chosenScene(), "CityMap");
  garage().StartRace();
  tw.frames(2);
  EXPECT_EQ(tw.world.scenes().activeSceneName(), "CityMap");
  // The preselection is not the player's choice: nothing is stored for it.
  EXPECT_FALSE(store().HasKey(game::kSelectedScene));

  restartGarage();
  garage().SelectScene("HighwayMap");
  EXPECT_EQ(garage().chosenScene(), "HighwayMap");
  garage().StartRace();
  tw.frames(2);
  EXPECT_EQ(tw.world.scenes().activeSceneName(), "HighwayMap");
}

// Lifetime ----------------------------------------------------------------------------

TEST_F(GarageTest, InstanceFollowsTheGarageSceneAndNeverDangles) {
  // Checked before any scene is loaded, so asking for the instance must cope with a world that has
  // no garage.
  EXPECT_EQ(KX_MainMenuHandler::Instance(), nullptr);
  openGarage();
  EXPECT_EQ(KX_MainMenuHandler::Instance(), &garage());

  tw.world.scenes().registerScene("Desert", [](platform::Scene& s) { s.createObject("Track"); });
  tw.world.scenes().LoadScene("Desert");
  tw.frames(1);
  ASSERT_EQ(tw.world.scenes().activeSceneName(), "Desert");
  EXPECT_EQ(KX_MainMenuHandler::Instance(), nullptr);

  restartGarage();
  EXPECT_EQ(KX_MainMenuHandler::Instance(), &garage());
}

TEST_F(GarageTest, InstanceFindsAnInactiveController) {
  std::string json = kGarageJson;
  const std::string from = R"({ "name": "Garage", )";
  // Switching the whole object off means the controller has to be found without relying on an
  // active object. The second half of the test then checks that leaving the scene clears this
  // instance too.
  json.replace(json.find(from), from.size(), R"({ "name": "Garage", "active": false, )");
  ASSERT_TRUE(tw.loadSceneText("MainMenu", json));
  EXPECT_EQ(KX_MainMenuHandler::Instance(), &garage());
  tw.world.scenes().registerScene("Desert", [](platform::Scene& s) { s.createObject("Track"); });
  tw.world.scenes().LoadScene("Desert");
  tw.frames(1);
  EXPECT_EQ(KX_MainMenuHandler::Instance(), nullptr);
}

TEST_F(GarageTest, BareControllerLogsItsMissingWiringAndKeepsRunning) {
  ASSERT_TRUE(tw.loadSceneText("MainMenu", R"({ "objects": [ { "name": "Garage", "components": [ { "type": "KX_MainMenuHandler" } ] } ] })"));
  EXPECT_TRUE(tw.log().contains("'carSelectionMenu' is not set"));
  EXPECT_TRUE(tw.log().contains("'buyCarButton' is not set"));
  auto& g = garage();
  // Display cars are made even without a spawn location: four, one for each catalogue entry.
  EXPECT_EQ(g.createdCars.size(), kCars.size());
  g.PositiveCarIndex();
  g.BuyCar();
  g.EnableMenu(nullptr);
  g.BestScores();
  g.SetMultiplayer(true);
  g.TestDriveAd();
  // No map is chosen, so the race can't start and the garage scene stays loaded; that is why g may
  // still be used after the three frames.
  g.StartRace();
  tw.frames(3);
  EXPECT_EQ(g.carIndex, 1);
  // The purchase itself goes through; only the missing presentation is reported.
  EXPECT_TRUE(owned(1));
  // Nothing was stored for the coins beforehand, so the test also expects a new profile's money to
  // be used up exactly by the second car, priced 3000.
  EXPECT_EQ(KX_API::GetCurrency(), 0);
  EXPECT_TRUE(tw.log().contains("no purchase presentation"));
}

}  // namespace
}  // namespace garage_test
