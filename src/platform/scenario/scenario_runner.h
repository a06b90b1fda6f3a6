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
//   # a comment
//   load MainMenu                  switch scene and play its first frame
//   wait 1.5                       play 1.5 s of game time
//   frames 10                      play 10 frames
//   seed 42                        seed the random source (0 to 2^64-1)
//   tap Canvas/Panel/Buy           tap a control (it must be visible)
//   type Canvas/Cheat/Field "abc"  type into an input field
//   drag Canvas/Drag 120 0 [10]    drag by (120, 0) pixels over 10 frames
//   pinch Canvas/Drag -80 [10]     two fingers: the gap grows by -80 pixels
//   set key Currency 2999          set a stored key (int, 1.5 float, "text")
//   set ads rewarded off           rewarded | interstitial, on | off
//   set network off                on | off
//   set server 127.0.0.1:5055      the room server online play connects to
//   until active Canvas/Panel true 20  play until the object is (or is not) active,
//                                  at most 20 s of game time; a path to nothing
//                                  counts as inactive
//   set slider Canvas/Volume 0.5   moves a slider the player can use, as a drag would
//   expect text Canvas/Coins "3000"    (also a text drawn in the scene, a plate's letters)
//   expect active Canvas/Alert true
//   expect interactable Canvas/Cases/RU/Open false   a button's own interactable flag
//   expect slider Canvas/Bar 0.5 [tolerance]
//   expect color Sedan/Body 0.7 0 0 0.7 [tolerance]   a drawn part's (or an Image's) r g b a
//   expect key Currency 3000       (or: expect nokey Currency)
//   expect scene MainMenu
//   expect log "Car is already owned!"
//   expect shows rewarded 2        advertisements shown of that kind
//   expect played siren            the sound has played (started at least once) so far
//   print Canvas/Panel             print the visible texts under an object
//   screenshot shot.png            in a window: a picture of the frame so far
//   expect object Drone y > 2      an object's world x, y, z, its yaw or its tilt
//                                  from upright (degrees) against a number, OP as below
//   expect timescale 0             the engine's time scale
//   expect quit true               whether the application was asked to quit
//
// While the networking service is connected or connecting to a room
// server, each frame takes at least its own length of real time, so the
// other players and the server see this one play at the speed of the clock.
//
// Driving and the race:
//   press key w                    hold a key down (names as keyFromName: w, space, up arrow...)
//   release key w                  let it go
//   hold key w 3                   hold a key for 3 s of game time, then let go
//   axis Vertical 1 [2]            set a named axis; for 2 s, then back to 0
//   hold Canvas/HUD/Gas 2          pointer down on a control, 2 s, pointer up
//   autopilot on                   the race hands the player's car to the AI driver (off: back)
//   until race wrecked 60          play until the race's state reads so, at most 60 s of game time
//   set race distance 150          the lead in metres that wins an online race
//   expect race state running      waiting | countdown | running | wrecked | finished | failed
//   expect race mode 2             0 one-way, 1 two-way, 2 time attack, 3 bomb
//   expect race score > 100        a race figure against a number, with < <= > >= == !=:
//                                  score, distance (km), damage, nearmisses, highspeed (s),
//                                  opposite (s), speed (km/h), time (time attack, s left),
//                                  paid (the coins the race's end paid, all four amounts)
//   expect key Currency > 3000     a stored number compared the same way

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
  // Plays scenario text (for tests); `name` is used in messages.
  bool runText(const std::string& text, const std::string& name = "scenario");

  const std::string& failure() const { return failure_; }

  // Fails a run once it would play more than `total` frames in all (keeps
  // fuzzed scenarios short). Unlimited by default.
  void limitFrames(long long total) { frameLimit_ = total; }

  // Prints every visible text of the running scenes.
  static void printScreen(World& world, std::ostream& out);

  // What the "screenshot FILE" step calls (the window sets it). Without
  // one the step is skipped with a note: headless there is no picture.
  using Screenshot = std::function<bool(const std::string& path, std::string* error)>;
  void setScreenshot(Screenshot take) { screenshot_ = std::move(take); }

 private:
  Screenshot screenshot_;
  bool step(const std::vector<std::string>& words);
  bool fail(const std::string& message);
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
