// Clip recipes: what a broken one reports, what the synthesiser makes of a
// good one, and the shipped recipes.

#include "platform/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "platform/core/log.h"
#include "sound_test_util.h"

using platform::ClipRecipe;
using platform::Json;
using platform::kClipSampleRate;
using platform::Log;
using testing_support::peak;
using testing_support::powerAt;

namespace {

// Checks clip recipes from JSON text to finished samples. Parsing drops a broken recipe with one
// log line and keeps its neighbours, and file loading returns an empty set when the file cannot be
// read or parsed. Synthesis gives 16-bit samples, which are scaled here to floats around -1 to 1
// so that the peak and power measures can judge frequency, loudness and fades. The last test sends
// the shipped recipes down the same path.
std::vector<float> asFloats(const std::vector<int16_t>& pcm) {
  std::vector<float> out;
  out.reserve(pcm.size());
  for (int16_t s : pcm) out.push_back(static_cast<float>(s) / 32767.0f);
  return out;
}

// One faulty recipe: name becomes the test's name, recipe is raw JSON text, and says is a part of
// the message that must appear in the log.
struct Broken {
  const char* name;
  const char* recipe;
  const char* says;
};

class BrokenRecipeTest : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenRecipeTest, IsLeftOutNamingFileAndClipWhileTheOthersLoad) {
  Log log;
  // The recipe is pasted in as JSON, so a bare 440 becomes a number where an object is due. The
  // good clip beside it shows that one fault does not spoil the rest.
  const Json j = Json::parse(std::string(R"({"good": {"frequency": 300}, "bad": )") + GetParam().recipe + "}");
  const auto recipes = platform::parseClipRecipes(j, "sounds/clips.json", log);
  EXPECT_EQ(recipes.count("good"), 1u);
  EXPECT_EQ(recipes.count("bad"), 0u);
  // Exactly one line: the good clip reports nothing, and the bad one is reported once.
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string line = log.lines()[0].text;
  EXPECT_NE(line.find("sounds/clips.json: clip 'bad'"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
}

// Each recipe has a single fault, so the one log line can be tied to it. 30000 Hz, for instance,
// is above the 22050 Hz limit that its message names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRecipeTest,
    ::testing::Values(Broken{"NotAnObject", "440", "must be an object"},
                      Broken{"UnknownWave", R"({"wave": "triangle"})", "unknown wave 'triangle'"},
                      Broken{"ZeroFrequency", R"({"frequency": 0})", "frequency must be above 0"},
                      Broken{"AboveNyquist", R"({"frequency": 30000})", "at most 22050"},
                      Broken{"HalfASweep", R"({"frequency": {"from": 100}})", "sweep"},
                      Broken{"NegativeDuration", R"({"duration": -1})", "duration"},
                      Broken{"EndlessDuration", R"({"duration": 1e9})", "duration"},
                      Broken{"TextForNumber", R"({"duration": "long"})", "duration must be a number"},
                      Broken{"GainAboveOne", R"({"gain": 2})", "gain must be between 0 and 1"},
                      Broken{"HarmonicWithoutTone", R"({"harmonics": [{"gain": 0.5}]})", "frequency or a multiple"},
                      Broken{"UnknownKey", R"({"volume": 1})", "unknown key 'volume'"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ClipFileTest, UnreadableOrMalformedFileLogsAndGivesNothing) {
  Log log;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("kx_clips_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bad = (dir / "clips.json").string();
  // The temporary stream closes at the end of this statement, so the cut-off text is on disk
  // before it is loaded.
  std::ofstream(bad) << R"({"horn": {"frequency": 440)";
  EXPECT_TRUE(platform::loadClipRecipes(bad, log).empty());
  EXPECT_TRUE(platform::loadClipRecipes((dir / "missing.json").string(), log).empty());
  // Cleaned up ahead of the fatal check, which would otherwise leave the folder behind when it
  // fails.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].text.find(bad + ": not valid JSON"), std::string::npos);
  EXPECT_NE(log.lines()[1].text.find("missing.json: cannot read"), std::string::npos);
}

TEST(SynthesizeTest, ToneHasItsFrequencyLengthGainAndFades) {
  ClipRecipe r;
  r.from = r.to = 1000;
  r.duration = 0.5f;
  r.attack = 0.1f;
  r.decay = 0.1f;
  r.gain = 0.5f;
  const auto pcm = asFloats(platform::synthesize(r));
  ASSERT_EQ(pcm.size(), static_cast<size_t>(kClipSampleRate / 2));
  // The stretch from 0.2 s to 0.3 s, clear of the 0.1 s attack at the start and the 0.1 s decay
  // that begins at 0.4 s. The tone has its full gain there.
  const std::vector<float> middle(pcm.begin() + kClipSampleRate / 5, pcm.begin() + kClipSampleRate * 3 / 10);
  EXPECT_NEAR(peak(middle), 0.5f, 0.01f);
  EXPECT_GT(powerAt(middle, 1000), 1000 * powerAt(middle, 1300));
  EXPECT_LT(std::fabs(pcm.front()), 0.01f);  // fades in ...
  EXPECT_LT(std::fabs(pcm.back()), 0.01f);   // ... and out
  // The first 0.02 s is a fifth of the attack. A straight ramp to 0.5 would have reached 0.1 by
  // then, so 0.15 leaves some room.
  EXPECT_LT(peak({pcm.begin(), pcm.begin() + kClipSampleRate / 50}), 0.15f);
}

TEST(SynthesizeTest, SweepMovesFromItsStartToItsEnd) {
  ClipRecipe r;
  r.from = 200;
  r.to = 2000;
  r.duration = 1;
  const auto pcm = asFloats(platform::synthesize(r));
  // 0.05 s from each end. An even sweep covers 1800 Hz in 1 s, so 90 Hz in this stretch: about 200
  // to 290 Hz here and 1910 to 2000 Hz at the end. The probes at 220 and 1980 Hz fall inside.
  const std::vector<float> start(pcm.begin(), pcm.begin() + kClipSampleRate / 20);
  const std::vector<float> end(pcm.end() - kClipSampleRate / 20, pcm.end());
  EXPECT_GT(powerAt(start, 220), 10 * powerAt(start, 1980));
  EXPECT_GT(powerAt(end, 1980), 10 * powerAt(end, 220));
}

TEST(SynthesizeTest, HarmonicsMixInAndTheSumStaysInRange) {
  ClipRecipe r;
  r.wave = ClipRecipe::Wave::Square;
  r.from = r.to = 300;
  r.harmonics = {{0, 2, 1}, {700, 0, 1}};  // 600 Hz by multiple, 700 Hz fixed
  r.gain = 1;
  const auto pcm = asFloats(platform::synthesize(r));
  // None of the mixed tones lies at 450 Hz, so its power serves as the floor for the others.
  const double off = powerAt(pcm, 450);
  EXPECT_GT(powerAt(pcm, 300), 100 * off);
  EXPECT_GT(powerAt(pcm, 600), 100 * off);
  EXPECT_GT(powerAt(pcm, 700), 100 * off);
  // Three parts at full gain could add up to 3, so the mix has to be brought into range. A sample
  // of -32768 would fail too, as it scales to slightly more than 1.
  EXPECT_LE(peak(pcm), 1.0f);
}

TEST(ShippedClipsTest, LoadCleanAndCoverTheClipsTheGameNames) {
  Log log;
  const auto recipes = platform::loadClipRecipes(std::string(KX_CONTENT_DIR) + "/sounds/clips.json", log);
  // The message after << is evaluated only when the check fails, so indexing the first line is
  // sound even though the log is normally empty.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
  for (const char* name : {"horn", "engine_loop", "engine_idle", "button_click", "purchase", "count_up", "garage_theme_a",
                           "garage_theme_b", "garage_ambience", "voice_police", "voice_hyper"})
    EXPECT_EQ(recipes.count(name), 1u) << name;
  // Covers every recipe in the file, not just the names listed above, and catches one that parses
  // but makes next to no sound.
  for (const auto& [name, recipe] : recipes) EXPECT_GT(peak(asFloats(platform::synthesize(recipe))), 0.01f) << name;
}

}  // namespace
