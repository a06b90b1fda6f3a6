// Replays of the shipped game: a race driven on the highway (traffic, a
// drive-mode change, a wreck) is kept as the last race, and played back in
// another game, at another frame rate or at twice the speed, it ends with
// the recorded figures to the last digit, pays nothing and stores nothing.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "game/boot.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/racing/ghost_car.h"
#include "platform/racing/player_vehicle.h"
#include "platform/render/mesh_renderer.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/race_recorder.h"
#include "platform/racing/replay_library.h"
#include "platform/scenario/scenario_runner.h"
#include "platform/services.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "support/run_command.h"

namespace {

using namespace platform;

struct ReplayTestGame {
  ManualClock clock;
  World world{clock};
  explicit ReplayTestGame(std::vector<std::pair<std::string, StoredValue>> profile = {}) {
    installStore(world, std::make_shared<MemoryStore>(std::move(profile)));
    // Past the first race's video offer, which holds the start until answered.
    if (!world.store().HasKey("AdCnt")) world.store().SetInt("AdCnt", 1);
    EXPECT_TRUE(game::boot(world, KX_CONTENT_DIR));
  }
  bool play(const std::string& steps) {
    std::ostringstream out;
    ScenarioRunner runner(world, out);
    const bool ok = runner.runText(steps);
    if (!ok) ADD_FAILURE() << out.str();
    return ok;
  }
};

// Two-way on the highway in the roadster: flat out, the drive mode twice
// (drift, then sport), a while on the autopilot, then across into the
// oncoming lanes until it is wrecked.
const char* kRecordedRace = R"(
set key Currency 0
set key SelectedPlayerCarIndex 3
set key SelectedModeIndex 1
load HighwayMap
until race running 5
press key w
wait 2.5
tap Canvas/HUD/DriveMode
wait 1.2
tap Canvas/HUD/DriveMode
wait 1
autopilot on
wait 1.5
autopilot off
hold key a 0.6
until race wrecked 90
release key w
wait 1.5
expect race state finished
)";

struct Played {
  ReplayResult figures;
  bool matched = false;
  int coins = 0;
  bool scoreStored = true;
  std::string driveMode;  // the drive-mode button's label at the end
};

// Plays `replay` in a new game on the profile values it carries.
Played playBack(const Replay& replay, double frameSeconds, float speed = 1) {
  ReplayTestGame g(replay.keys);
  g.world.service<ReplayLibrary>().requestPlayback(replay);
  EXPECT_TRUE(g.world.scenes().loadNow(replay.scene));
  Played p;
  for (int i = 0; i < 20000; ++i) {
    g.clock.advance(frameSeconds);
    g.world.tick();
    RaceController* race = RaceController::Instance();
    if (!race) break;
    if (speed != 1 && race->replaySpeed() != speed) race->SetReplaySpeed(speed);
    if (race->state() == RaceState::Finished) {
      const PlayerVehicle* car = race->localPlayer();
      p.figures = RaceRecorder::resultOf(*car, race->endReason(), race->payout());
      p.figures.endStep = race->recorder()->step();
      p.figures.endedInStep = replay.result.endedInStep;
      p.matched = race->replayMatched();
      break;
    }
  }
  if (GameObject* label = g.world.find("Canvas/HUD/DriveMode/Label"))
    if (auto* text = label->getComponent<Text>()) p.driveMode = text->text;
  p.coins = g.world.store().GetInt("Currency", -1);
  p.scoreStored = g.world.store().HasKey("bestScoreTwoWay");
  return p;
}

class RecordedRace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    recorder_ = new ReplayTestGame();
    ASSERT_TRUE(recorder_->play(kRecordedRace));
    const Replay* last = recorder_->world.service<ReplayLibrary>().last();
    ASSERT_NE(last, nullptr);
    replay_ = new Replay(*last);
  }
  static void TearDownTestSuite() {
    delete replay_;
    delete recorder_;
  }
  static ReplayTestGame* recorder_;
  static Replay* replay_;
};
ReplayTestGame* RecordedRace::recorder_ = nullptr;
Replay* RecordedRace::replay_ = nullptr;

TEST_F(RecordedRace, IsKeptWithWhatDroveIt) {
  const Replay& r = *replay_;
  EXPECT_EQ(r.scene, "HighwayMap");
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(r.carIndex, 3);
  EXPECT_EQ(r.carName, "Roadster");
  EXPECT_EQ(r.result.endReason, "wrecked");
  EXPECT_GE(r.result.damage, 100);
  EXPECT_GT(r.result.nearMisses + r.result.payout[0], 0);
  // The drive mode went drift, then sport: three sets of driving values.
  ASSERT_GE(r.tuning.size(), 3u);
  EXPECT_GT(r.tuning.back().tuning.maxspeed, r.tuning.front().tuning.maxspeed);
  EXPECT_TRUE(r.tuning.back().tuning.useNOS);
  // The autopilot's stretch is kept with the inputs.
  bool autopilot = false;
  for (const InputRun& run : r.inputs) autopilot = autopilot || run.inputs.has(CarInputs::Autopilot);
  EXPECT_TRUE(autopilot);
  // Its figures are the race's, as it paid them.
  const RaceController* race = RaceController::Instance();
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(r.result.payout[0] + r.result.payout[1] + r.result.payout[2] + r.result.payout[3], recorder_->world.store().GetInt("Currency", 0));
  // A few kB a minute, track for the ghost included.
  const double minutes = r.steps() * 0.02 / 60;
  EXPECT_LT(encodeReplay(r).size() / minutes, 8000) << encodeReplay(r).size() << " bytes for " << r.steps() << " steps";
}

TEST_F(RecordedRace, PlaysBackToTheLastDigitAtAnyFrameRateAndSpeed) {
  struct Case {
    const char* what;
    double frameSeconds;
    float speed;
  } cases[] = {{"60 frames a second", 1.0 / 60, 1}, {"again", 1.0 / 60, 1}, {"25 frames a second", 1.0 / 25, 1},
               {"uneven frames", 1.0 / 47, 1}, {"twice the speed", 1.0 / 60, 2}};
  for (const Case& c : cases) {
    const Played p = playBack(*replay_, c.frameSeconds, c.speed);
    EXPECT_TRUE(p.matched) << c.what;
    EXPECT_EQ(p.figures, replay_->result) << c.what << ": score " << p.figures.score << " vs " << replay_->result.score << ", distance "
                                         << p.figures.distance << " vs " << replay_->result.distance;
    // Nothing paid, nothing stored.
    EXPECT_EQ(p.coins, -1) << c.what;
    EXPECT_FALSE(p.scoreStored) << c.what;
    EXPECT_EQ(p.driveMode, "СПОРТ") << c.what << ": the label follows the run's drive modes";
  }
}

TEST_F(RecordedRace, AReplayOfAnotherGameIsPlayedWithAWarningOrRefusedWithTheReason) {
  ReplayTestGame g(replay_->keys);
  struct Case {
    const char* what;
    std::function<void(Replay&)> change;
    bool plays;
    const char* says;
  } cases[] = {
      {"this game's", [](Replay&) {}, true, ""},
      {"another version", [](Replay& r) { r.gameVersion = "0.8.1"; }, true, "it was recorded by version 0.8.1 of the game (this is " KX_GAME_VERSION "); it may not play the same"},
      {"other content", [](Replay& r) { r.contentDigest ^= 1; }, true, "it was recorded with other content; it may not play the same"},
      {"its car moved in the catalogue", [](Replay& r) { r.carIndex = 0; }, true, ""},
      {"a map this game lacks", [](Replay& r) { r.scene = "MoonBase"; }, false, "its map 'MoonBase' is not in this game"},
      {"a car this game lacks", [](Replay& r) { r.carName = "Hovercar"; }, false, "its car 'Hovercar' is not in this game's catalogue"},
      {"a mode this game lacks", [](Replay& r) { r.mode = 9; }, false, "it is of race mode 9, which this game does not have"},
  };
  for (const Case& c : cases) {
    Replay r = *replay_;
    c.change(r);
    std::string warning, error;
    EXPECT_EQ(checkReplay(g.world, r, &warning, &error), c.plays) << c.what;
    EXPECT_EQ(c.plays ? warning : error, c.says) << c.what;
    if (c.plays) {
      EXPECT_EQ(r.carIndex, 3) << c.what;
    }
  }
}

// What kxgame prints and returns, run with a home of its own.
testing_support::CommandRun kxgame(const std::string& home, const std::string& arguments) {
  return testing_support::runCommand("HOME='" + home + "' XDG_DATA_HOME='" + home + "' '" KX_GAME_BIN "' --headless " + arguments);
}

TEST_F(RecordedRace, KxgamePlaysAFileToItsEndAndRefusesABadOneWithoutOpeningAProfile) {
  namespace fs = std::filesystem;
  const fs::path home = fs::path(::testing::TempDir()) / "kx_replay_cli";
  fs::remove_all(home);
  fs::create_directories(home);
  const std::string good = (home / "race.kxreplay").string();
  std::string error;
  ASSERT_TRUE(writeReplayFile(good, *replay_, &error)) << error;
  std::string bytes = encodeReplay(*replay_);
  bytes[bytes.size() / 2] ^= 1;
  std::ofstream((home / "damaged.kxreplay").string(), std::ios::binary) << bytes;
  Replay elsewhere = *replay_;
  elsewhere.scene = "MoonBase";
  ASSERT_TRUE(writeReplayFile((home / "moon.kxreplay").string(), elsewhere, &error)) << error;

  struct Case {
    const char* file;
    int exitCode;
    std::string says;
  } cases[] = {
      {"race.kxreplay", 0, "Race: the replay played the same as the recorded run"},
      {"damaged.kxreplay", 1, "kxgame: " + (home / "damaged.kxreplay").string() + " is refused: it is damaged (its check does not match)"},
      {"moon.kxreplay", 1, "kxgame: cannot play " + (home / "moon.kxreplay").string() + ": its map 'MoonBase' is not in this game"},
      // A missing file is a bad command line, refused before anything starts.
      {"none.kxreplay", 2, "kxgame: --replay '" + (home / "none.kxreplay").string() + "': expected a file that exists"},
  };
  for (const Case& c : cases) {
    const testing_support::CommandRun r = kxgame(home.string(), "--replay '" + (home / c.file).string() + "'");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.file << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.file << "\n" << r.output;
  }
  // No profile was opened or made, so no replay folder either.
  EXPECT_FALSE(fs::exists(home / "kx-racing")) << "a replay plays on the values it carries";
  fs::remove_all(home);
}

}  // namespace

namespace {

using namespace platform;

// Frames of a race with the gas held from `gasFrom` steps on, and where
// the car was after each number of steps.
struct Drive {
  std::map<uint32_t, Vec3> at;  // steps since the spawn -> the car's position
};

Drive driveRace(ReplayTestGame& g, uint32_t gasFrom, int frames, std::vector<std::pair<uint32_t, Vec3>>* ghostAt = nullptr,
                std::vector<float>* gaps = nullptr) {
  Drive d;
  EXPECT_TRUE(g.world.scenes().loadNow("HighwayMap"));
  Input& in = g.world.service<Input>();
  for (int f = 0; f < frames; ++f) {
    RaceController* race = RaceController::Instance();
    if (!race || !race->recorder()) {
      g.clock.advance(1.0 / 60);
      g.world.tick();
      continue;
    }
    const uint32_t steps = race->recorder()->step();
    if (steps >= gasFrom && !in.getKey(Key::W)) in.pressKey(Key::W);
    g.clock.advance(1.0 / 60);
    g.world.tick();
    race = RaceController::Instance();
    if (!race || !race->playerCar()) break;
    d.at[race->recorder()->step()] = race->playerCar()->transform().position();
    if (const GhostCar* ghost = race->ghost()) {
      if (ghostAt) ghostAt->emplace_back(race->recorder()->step(), ghost->transform().position());
      if (gaps && ghost->hasGap()) gaps->push_back(ghost->gapSeconds());
    }
  }
  in.releaseKey(Key::W);
  g.clock.advance(1.0 / 60);
  g.world.tick();
  return d;
}

TEST(Ghost, TheBestRunDrivesBesideThePlayerAlongItsRecordedPathWithTheGapOnTheHud) {
  ReplayTestGame g({{"SelectedPlayerCarIndex", 3}, {"SelectedModeIndex", 2}});
  // The best run: gas from GO; then it ends (the garage button).
  const Drive best = driveRace(g, 0, 60 * 9);
  RaceController::Instance()->EndRace();
  g.world.runSeconds(1.5);
  ASSERT_NE(g.world.service<ReplayLibrary>().best(2, "HighwayMap", g.world.log()), nullptr);

  // The next run starts late: the ghost is ahead, on the path it drove.
  std::vector<std::pair<uint32_t, Vec3>> ghostAt;
  std::vector<float> gaps;
  driveRace(g, 250, 60 * 8, &ghostAt, &gaps);
  ASSERT_GT(ghostAt.size(), 300u);
  double worst = 0;
  for (const auto& [step, p] : ghostAt) {
    auto it = best.at.find(step);
    if (it == best.at.end()) continue;
    worst = std::max(worst, static_cast<double>(glm::length(p - it->second)));
  }
  EXPECT_LT(worst, 0.25) << "metres off the recorded path at worst";
  EXPECT_GT(best.at.rbegin()->second.z - best.at.begin()->second.z, 50) << "the best run drove down the road";
  ASSERT_FALSE(gaps.empty());
  EXPECT_GT(gaps.back(), 0.5f) << "starting late, the player is behind the ghost";

  // Nothing of the ghost is in the race: no body, nothing that collides.
  GameObject* ghostObject = g.world.find("Ghost");
  ASSERT_NE(ghostObject, nullptr);
  std::vector<Collider*> colliders;
  ghostObject->getComponentsInChildren(colliders, true);
  EXPECT_TRUE(colliders.empty());
  EXPECT_EQ(ghostObject->getComponentInChildren<Rigidbody>(true), nullptr);
  // It looks like the car, see-through and casting no shadow.
  std::vector<MeshRenderer*> parts;
  ghostObject->getComponentsInChildren(parts, true);
  EXPECT_GT(parts.size(), 5u);
  for (const MeshRenderer* part : parts) {
    EXPECT_EQ(part->color.a, GhostCar::kAlpha) << part->gameObject().path();
    EXPECT_FALSE(part->castShadows) << part->gameObject().path();
  }
}

TEST(Ghost, RacesOnlyInTimeAttackAndOneWayAndNotWhenTurnedOff) {
  struct Case {
    const char* what;
    int mode;
    int ghostSetting;  // -1: not stored
    bool ghost;
  } cases[] = {{"one-way", 0, -1, true}, {"time attack", 2, 1, true}, {"two-way", 1, -1, false},
               {"bomb", 3, -1, false}, {"turned off", 0, 0, false}};
  for (const Case& c : cases) {
    ReplayTestGame g({{"SelectedPlayerCarIndex", 3}, {"SelectedModeIndex", c.mode}});
    if (c.ghostSetting >= 0) g.world.store().SetInt("Ghost", c.ghostSetting);
    driveRace(g, 0, 60 * 6);
    RaceController::Instance()->EndRace();
    g.world.runSeconds(1.5);
    driveRace(g, 0, 60 * 5);
    const RaceController* race = RaceController::Instance();
    ASSERT_NE(race, nullptr) << c.what;
    EXPECT_EQ(race->ghost() != nullptr, c.ghost) << c.what;
  }
}

}  // namespace
