// The replays kept beside the profile: the last race, the best run of each
// mode on each map (the higher score wins), in memory or in a folder, and a
// broken or foreign file there is passed over with a warning.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/racing/replay_library.h"

namespace {

using namespace platform;

// Feeds hand-made replays to a ReplayLibrary and checks which it returns as last and best, first
// with an empty folder name and then with a folder under the temp directory. The score decides
// which run wins, while the seed only marks each replay so a test can tell which one was kept.
// Folder tests delete their directory before they start, because best runs left there would be
// read back as if this run had made them.
Replay raceOf(int mode, const std::string& scene, float score, uint64_t seed) {
  Replay r;
  r.mode = mode;
  r.scene = scene;
  r.seed = seed;
  r.carName = "Roadster";
  r.addStep(CarInputs::quantise(1, 0, 0, 0));
  r.result.ended = true;
  r.result.endStep = 1;
  r.result.score = score;
  return r;
}

// Drops lines of other levels, so an empty result means no warnings rather than an empty log.
std::string warningsIn(const Log& log) {
  std::string out;
  for (const LogLine& l : log.lines())
    if (l.level == LogLevel::Warning) out += l.text + "\n";
  return out;
}

TEST(ReplayLibrary, KeepsTheLastRaceAndTheHighestScoringRunOfEachModeAndMap) {
  const std::string dir = ::testing::TempDir() + "kx_replay_library";
  std::filesystem::remove_all(dir);
  for (const std::string& folder : {std::string(), dir}) {
    SCOPED_TRACE(folder.empty() ? "in memory" : "in a folder");
    Log log;
    ReplayLibrary library;
    library.setFolder(folder);
    EXPECT_EQ(library.last(), nullptr);
    EXPECT_EQ(library.best(0, "HighwayMap", log), nullptr);
    library.keep(raceOf(0, "HighwayMap", 100, 1), log);
    // Same mode and map as seed 1, so 50 loses to 100 and only the last race changes. The next run
    // scores just 10 but is the first of mode 2, so it becomes that mode's best.
    library.keep(raceOf(0, "HighwayMap", 50, 2), log);
    library.keep(raceOf(2, "HighwayMap", 10, 3), log);
    ASSERT_NE(library.last(), nullptr);
    EXPECT_EQ(library.last()->seed, 3u);
    EXPECT_EQ(library.best(0, "HighwayMap", log)->seed, 1u) << "50 does not beat 100";
    EXPECT_EQ(library.best(2, "HighwayMap", log)->seed, 3u);
    EXPECT_EQ(library.best(0, "CityMap", log), nullptr);
    library.keep(raceOf(0, "HighwayMap", 150, 4), log);
    EXPECT_EQ(library.best(0, "HighwayMap", log)->seed, 4u);
    EXPECT_EQ(warningsIn(log), "");
  }
  // What the folder keeps, a later game reads.
  Log log;
  // Nothing is kept through this second library, so its best run can only come from the files.
  ReplayLibrary later;
  later.setFolder(dir);
  ASSERT_NE(later.best(0, "HighwayMap", log), nullptr);
  EXPECT_EQ(later.best(0, "HighwayMap", log)->seed, 4u);
  Replay last;
  std::string error;
  ASSERT_TRUE(readReplayFile(dir + "/last.kxreplay", last, &error)) << error;
  EXPECT_EQ(last.seed, 4u);
  std::filesystem::remove_all(dir);
}

TEST(ReplayLibrary, ABrokenOrForeignBestFileIsPassedOverAndReplacedByTheNextRun) {
  const std::string dir = ::testing::TempDir() + "kx_replay_library_bad";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // library looks.
  std::ofstream(dir + "/" + ReplayLibrary::bestFileName(1, "CityMap")) << "not a replay";
  // This file reads as a valid replay; only its map, HighwayMap under a CityMap name, gives it
  // away.
  ASSERT_TRUE(writeReplayFile(dir + "/" + ReplayLibrary::bestFileName(3, "CityMap"), raceOf(3, "HighwayMap", 999, 9), nullptr));
  Log log;
  ReplayLibrary library;
  library.setFolder(dir);
  EXPECT_EQ(library.best(1, "CityMap", log), nullptr);
  EXPECT_EQ(library.best(3, "CityMap", log), nullptr) << "a run of another map under this map's name";
  const std::string said = warningsIn(log);
  EXPECT_NE(said.find("best-1-CityMap.kxreplay is not used as the best run: " + dir + "/best-1-CityMap.kxreplay is refused: it is not a replay"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("best-3-CityMap.kxreplay is not used as the best run: it is of another race"), std::string::npos) << said;
  // A score of 5 is enough, since the refused file leaves no score to beat.
  library.keep(raceOf(1, "CityMap", 5, 7), log);
  Replay r;
  ASSERT_TRUE(readReplayFile(dir + "/" + ReplayLibrary::bestFileName(1, "CityMap"), r, nullptr));
  EXPECT_EQ(r.seed, 7u);
  std::filesystem::remove_all(dir);
}

TEST(ReplayLibrary, AMapNameReachesAFileNameAsLettersAndDigitsOnly) {
  EXPECT_EQ(ReplayLibrary::bestFileName(2, "HighwayMap"), "best-2-HighwayMap.kxreplay");
  // Dots and slashes drop out, so the map name cannot add folders to the path.
  EXPECT_EQ(ReplayLibrary::bestFileName(1, "../../etc/passwd"), "best-1-etcpasswd.kxreplay");
}

}  // namespace
