#pragma once
// Plays a scenario: a plain text file of steps a player would take and
// checks of what the player sees. Headless; prints each step and what
// changed on screen, and stops at the first failed check.
//
// Every run starts with the world's random source seeded with the same
// value, so a scenario replays the same draws; `seed N` picks others.
// Numbers are plain decimals; nan, inf, hex and numbers that do not fit
// where they go (an int key, a frame count) fail the step, so no check can
// pass on a value that wrapped. One step plays at most 100000 frames.
//
// The steps and checks are one table in scenario_runner.cpp, which
// stepsHelp() prints (kxgame --scenario-help, and the README's list). A line
// must match one of them whole: a word too many or too few, or a word where
// another is expected, fails the line with its number.
//
// While the networking service is connected or connecting to a room
// server, each frame takes at least its own length of real time, so the
// other players and the server see this one play at the speed of the clock.

#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace platform {

class World;
class GameObject;

class ScenarioRunner {
 public:
  ScenarioRunner(World& world, std::ostream& out, double frameSeconds = 1.0 / 60.0);
  ~ScenarioRunner();

  // Plays the file; false on the first failed check or a broken step.
  bool runFile(const std::string& path);
  // Plays scenario text (for tests); `name` is used in messages. A line
  // that matches no step fails the run before any step plays.
  bool runText(const std::string& text, const std::string& name = "scenario");
  // Only that check of every line, playing nothing.
  bool check(const std::string& text, const std::string& name = "scenario");

  const std::string& failure() const { return failure_; }

  // Fails a run once it would play more than `total` frames in all (keeps
  // fuzzed scenarios short). Unlimited by default.
  void limitFrames(long long total) { frameLimit_ = total; }

  // Every step and check with what it does, for people writing scenarios.
  static std::string stepsHelp();

  // Where `screenshot NAME` writes a bare NAME (a path with a folder is
  // taken as it stands). Empty: the working folder.
  void setPictureFolder(std::string folder) { pictures_ = std::move(folder); }

  // Prints every visible text of the running scenes.
  static void printScreen(World& world, std::ostream& out);

  // What the "screenshot FILE" step calls (the window sets it). Without
  // one the step is skipped with a note: headless there is no picture.
  using Screenshot = std::function<bool(const std::string& path, std::string* error)>;
  void setScreenshot(Screenshot take) { screenshot_ = std::move(take); }

 private:
  Screenshot screenshot_;
  std::string pictures_;
  bool step(const std::vector<std::string>& words);
  bool fail(const std::string& message);
  // Walks the text's lines, counting them in line_, and calls `each` with
  // every line that holds a step and its words; stops at the first false.
  // A line that cannot be split into words fails with why.
  bool eachStep(const std::string& text, const std::function<bool(const std::string& line, const std::vector<std::string>& words)>& each);
  // Fails on a word that is not what its place takes: "'nan': SECONDS must be ...".
  bool badWord(const std::string& word, const std::string& expected);
  // Takes n frames from the run's allowance; fails the step when it runs out.
  bool reserveFrames(long long n);
  void frames(int n);
  void printScreenChanges();
  GameObject* findVisibleOrFail(const std::string& path);
  GameObject* findOrFail(const std::string& path);
  bool expect(const std::vector<std::string>& w);
  bool drag(GameObject& target, float dx, float dy, int frames, bool pinch);
  // Plays `seconds` of game time (a step's own wait).
  bool play(const std::string& seconds, const char* usage);
  bool drive(const std::vector<std::string>& w);
  bool expectRace(const std::vector<std::string>& w);
  bool untilRace(const std::vector<std::string>& w);
  bool untilActive(const std::vector<std::string>& w);

  World& world_;
  std::ostream& out_;
  double frameSeconds_;
  std::string source_;
  int line_ = 0;
  std::string failure_;
  long long frameLimit_ = std::numeric_limits<long long>::max();
  long long framesLeft_ = 0;
  std::map<std::string, std::string> shown_;  // visible texts by path, as last printed
  int logSink_ = 0;
  std::vector<std::string> logSeen_;
};

}  // namespace platform
