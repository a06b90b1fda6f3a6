/*
 * Plays a text script against a World line by line and stops at the first line that fails. The
 * whole text first goes through tokenize and checkForm; then it is split again, and step() sends
 * each line to the branch or helper that reads its values and acts. Steps that let time pass take
 * their frames from a budget with reserveFrames before frames() plays them. A failing line ends in
 * fail(), which records the source and line_ and returns false, so failure travels up as a plain
 * return value.
 */
#include "platform/scenario/scenario_runner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/ads/advertising.h"
#include "platform/audio/audio.h"
#include "platform/app/application.h"
#include "platform/app/reachability.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/net/network_service.h"
#include "platform/racing/player_vehicle.h"
#include "platform/racing/race_controller.h"
#include "platform/store/profile_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/widgets.h"
#include "platform/store/profile_store.h"

namespace platform {

namespace {

// One step plays at most this many frames (over half an hour at 60 frames a
// second); more is a typo, and a step that size would look like a hang.
constexpr int kMaxStepFrames = 100000;
// Drags and pinches move at most this many pixels.
constexpr double kMaxDragPixels = 100000;
// Where the random source starts in every run.
constexpr uint64_t kScenarioSeed = 1;

// Splits a line into words; "double quotes" keep spaces, \" and \\ escape.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  // The vector is reused from line to line, so it is emptied first; a blank line or a pure comment
  // leaves it empty and counts as success.
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # starts a comment where a word would begin; inside a word, as in a#b, it is an ordinary
    // character.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // The character after a backslash is taken as it stands, whichever it is. A backslash that
        // ends the line is kept as text, and the line then fails as not closed.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
      // The mark tells the text "12" from the number 12 and a quoted name from a fixed word, and
      // it makes an empty quoted text a word of its own. Code that uses the word as a name or a
      // text must take it off with bare().
      out.push_back("\x01" + word);  // marks a quoted word
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
      // Quotes and backslashes inside an unquoted word have no special meaning.
      out.push_back(word);
    }
  }
  return true;
}

bool quoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }
std::string bare(const std::string& w) { return quoted(w) ? w.substr(1) : w; }

// Every step and check a scenario is made of: its form and what it does.
// A line must match one form whole (the handlers below then read its
// values); --scenario-help and the README's list are printed from here.
// In a form, lower-case words are written as they stand (a|b: one of them),
// OP is one of < <= > >= == !=, capitals are values, [X] may be left out.
struct StepForm {
  const char* form;  // nullptr: a heading
  const char* help;
};
// A new row makes check() accept a line, but playing it still needs a branch in step() or one of
// its helpers. Words in [brackets] must come last in a form, because matchForm compares by
// position and takes the first `required` words as the ones that must be there. The order of the
// rows is the order of the help.
constexpr StepForm kStepForms[] = {
    {nullptr, "Steps:"},
    {"load SCENE", "switch scene and play its first frame"},
    {"wait SECONDS", "play SECONDS of game time"},
    {"frames N", "play N frames"},
    {"seed N", "seed the random source (0 to 2^64-1)"},
    {"tap PATH", "tap a control (it must be on screen)"},
    {"type PATH \"TEXT\"", "type into an input field"},
    {"drag PATH DX DY [FRAMES]", "drag by (DX, DY) pixels over FRAMES frames (default 10)"},
    {"pinch PATH PIXELS [FRAMES]", "two fingers: the gap between them grows by PIXELS"},
    {"set key NAME VALUE", "set a stored key: 12 (int), 1.5 (float) or \"text\""},
    {"set ads rewarded|interstitial on|off", "whether advertisements of that kind are available"},
    {"set network on|off", "whether the network is reachable"},
    {"set slider PATH VALUE", "move a slider the player can use, as a drag would"},
    {"until active PATH true|false SECONDS", "play until the object is (or is not) on screen, at most SECONDS;\n"
                                             "a path to nothing counts as not on screen"},
    {"print PATH", "print the visible texts under an object"},
    {"screenshot NAME", "in a window: a picture of the frame so far (a bare NAME goes\n"
                        "to the pictures folder, kxgame --pictures DIR)"},
    {nullptr, "Driving and the race:"},
    {"press key KEY", "hold a key down (w, space, up, \"left shift\", ...)"},
    {"release key KEY", "let it go"},
    {"hold key KEY SECONDS", "hold a key for SECONDS of game time, then let go"},
    {"axis NAME VALUE [SECONDS]", "set a named axis (-1 to 1); for SECONDS, then back to 0"},
    {"hold PATH SECONDS", "pointer down on a control, SECONDS, pointer up"},
    {"autopilot on|off", "the race hands the player's car to the AI driver (off: back)"},
    {"until race STATE SECONDS", "play until the race's state reads STATE, at most SECONDS"},
    {nullptr, "Online:"},
    {"set server HOST:PORT", "the room server online play connects to (kxserver --port N)"},
    {"set race distance METRES", "the lead that wins an online race"},
    {nullptr, "Checks:"},
    {"expect text PATH \"TEXT\"", "the text shown (also a text drawn in the scene, a plate's letters)"},
    {"expect text PATH key NAME", "the text shown is the stored key's value, as a whole number (a figure\n"
                                  "on screen against the profile)"},
    {"expect active PATH true|false", "whether the object is on screen"},
    {"expect interactable PATH true|false", "a button's own interactable flag"},
    {"expect slider PATH VALUE [TOLERANCE]", "a slider's value"},
    {"expect color PATH R G B A [TOLERANCE]", "a drawn part's (or an Image's) colour"},
    {"expect key NAME VALUE", "a stored key's value"},
    {"expect key NAME OP NUMBER", "a stored number against a number"},
    {"expect nokey NAME", "no value stored under the key"},
    {"expect scene NAME", "the active scene"},
    {"expect log \"TEXT\"", "a log line so far contains the text"},
    {"expect shows rewarded|interstitial N", "advertisements of that kind shown so far"},
    {"expect played CLIP", "the sound has played (started at least once) so far"},
    {"expect object PATH x|y|z|yaw|tilt OP NUMBER", "an object's world x, y, z, its yaw or its tilt from upright (degrees)"},
    {"expect timescale NUMBER", "the engine's time scale"},
    {"expect quit true|false", "whether the application was asked to quit"},
    {"expect race state STATE", "waiting, countdown, running, wrecked, finished or failed"},
    {"expect race mode N", "0 one-way, 1 two-way, 2 time attack, 3 bomb"},
    {"expect race FIGURE OP NUMBER", "score, distance (km), damage, nearmisses, highspeed (s), opposite (s),\n"
                                     "speed (km/h), time (time attack: s left) or paid (coins paid at the end)"},
};

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The words a fixed word of a form may be; none for a value.
std::vector<std::string> choicesOf(const std::string& token) {
  // OP is in capitals like a value, so it must be handled before the test on the first letter.
  if (token == "OP") return {"<", "<=", ">", ">=", "==", "!="};
  // A capital, a bracket or a quotation mark at the start means a value, whose word is not judged
  // here. A word such as on|off goes on to be split into "on" and "off".
  if (token.empty() || !std::islower(static_cast<unsigned char>(token[0]))) return {};
  std::vector<std::string> out;
  std::string word;
  for (std::istringstream in(token); std::getline(in, word, '|');) out.push_back(word);
  return out;
}

// A form split into its words once: a value's word has no choices.
struct FormWord {
  std::string text;
  std::vector<std::string> choices;
};
struct ParsedForm {
  const char* form;
  std::vector<FormWord> words;
  size_t required = 0;  // the words not in [brackets]
};

// Every line of every scenario is matched against all the forms, so they
// are split into words once.
const std::vector<ParsedForm>& parsedForms() {
  // Built on the first call and then left unchanged, which the matcher relies on: FormMatch keeps
  // pointers to the words in here.
  static const std::vector<ParsedForm> forms = [] {
    std::vector<ParsedForm> out;
    for (const StepForm& f : kStepForms) {
      if (!f.form) continue;
      ParsedForm p{f.form, {}, 0};
      for (std::string& t : splitWords(f.form)) {
        // Adds 1 for a word without a bracket: "drag PATH DX DY [FRAMES]" has five words, four of
        // them required.
        p.required += t[0] != '[';
        // Taken before the word is moved into the list on the next line, which leaves t without a
        // usable text.
        std::vector<std::string> choices = choicesOf(t);
        p.words.push_back({std::move(t), std::move(choices)});
      }
      out.push_back(std::move(p));
    }
    return out;
  }();
  return forms;
}

// How far a line goes along one form: `fixed` counts the fixed words it
// matched before the first problem; `at` is the word where it went wrong
// (the word count when words are missing, -1 when it matches whole), and
// `expected` the form's word there.
struct FormMatch {
  int fixed = 0;
  int at = -1;
  bool extra = false;  // more words than the form has
  const FormWord* expected = nullptr;
  bool missing = false;  // the line ends before `expected`
};

FormMatch matchForm(const ParsedForm& form, const std::vector<std::string>& w) {
  const std::vector<FormWord>& tokens = form.words;
  FormMatch m;
  // Compares as far as both the line and the form go; a difference in length is judged after the
  // loop, so a wrong fixed word is reported ahead of a missing one.
  for (size_t k = 0; k < tokens.size() && k < w.size(); ++k) {
    const std::vector<std::string>& choices = tokens[k].choices;
    // Values pass unread: "wait abc" fits its form and fails later in step(), when the number is
    // parsed.
    if (choices.empty()) continue;
    bool ok = false;
    // A quoted word does not match a fixed one, so quotes let an object or a text be called like a
    // word of the language.
    for (const auto& c : choices) ok = ok || (!quoted(w[k]) && w[k] == c);
    if (!ok) {
      m.at = static_cast<int>(k);
      m.expected = &tokens[k];
      return m;
    }
    ++m.fixed;
  }
  if (w.size() < form.required) {
    m.at = static_cast<int>(w.size());
    // Within bounds, since the line is shorter than `required`, which is at most the number of
    // words in the form.
    m.expected = &tokens[w.size()];
    m.missing = true;
  } else if (w.size() > tokens.size()) {
    m.at = static_cast<int>(tokens.size());
    m.extra = true;
  }
  return m;
}

// "a", "a or b", "a, b or c".
std::string orList(const std::vector<std::string>& words) {
  std::string s;
  for (size_t i = 0; i < words.size(); ++i) s += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return s;
}

// Joins the first n words for a message and puts quotes back round the quoted ones, without the
// mark.
std::string joinWords(const std::vector<std::string>& w, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && i < w.size(); ++i) s += (i ? " " : "") + (quoted(w[i]) ? "\"" + bare(w[i]) + "\"" : w[i]);
  return s;
}

// "" when the line matches a form whole; else what is wrong with it, on the
// word where it goes wrong, against the forms it came closest to.
std::string checkForm(const std::vector<std::string>& w) {
  const std::vector<ParsedForm>& forms = parsedForms();
  std::vector<FormMatch> matches;
  matches.reserve(forms.size());
  int best = 0;
  for (const ParsedForm& f : forms) {
    matches.push_back(matchForm(f, w));
    best = std::max(best, matches.back().fixed);
  }
  // The forms all begin with a fixed word, so no match at all means that the first word of the
  // line is unknown.
  if (best == 0) return "unknown step '" + bare(w[0]) + "' (kxgame --scenario-help lists the steps)";
  std::vector<size_t> closest;
  for (size_t i = 0; i < matches.size(); ++i) {
    // A form with fewer fixed words loses even if it fits the whole line. "hold key 3" fits "hold
    // PATH SECONDS" with one fixed word, but "hold key KEY SECONDS" matches two, so the line is
    // reported as lacking SECONDS instead of holding an object called key.
    if (matches[i].fixed != best) continue;
    if (matches[i].at < 0) return "";
    closest.push_back(i);
  }
  // Of the forms that matched as many fixed words, the one the line follows
  // furthest says where it went wrong; those that agree add what they expected.
  auto reach = [&](size_t i) { return matches[i].at + (matches[i].extra ? 1 : 0); };
  // For "set foo" the forms starting with set all stop at word 1, and the message reads: expected
  // key, ads, network, slider, server or race.
  const FormMatch& first = matches[*std::max_element(closest.begin(), closest.end(), [&](size_t a, size_t b) { return reach(a) < reach(b); })];
  std::vector<std::string> expected;
  std::string shapes;
  for (size_t i : closest) {
    const FormMatch& m = matches[i];
    shapes += (shapes.empty() ? "" : " | ") + std::string(forms[i].form);
    // The forms listed in the message are all the closest ones, but the expected words come from
    // those that failed at the same word in the same way.
    if (m.at != first.at || m.extra != first.extra || !m.expected) continue;
    // A word left out is named as the form writes it; a wrong one by the words it may be.
    const std::vector<std::string> words = m.missing ? std::vector<std::string>{m.expected->text} : m.expected->choices;
    for (const std::string& word : words)
      if (std::find(expected.begin(), expected.end(), word) == expected.end()) expected.push_back(word);
  }
  const std::string either = orList(expected);
  // Not negative here, because a form that matched whole has already returned above.
  const size_t at = static_cast<size_t>(first.at);
  if (first.extra)
    return "'" + bare(w[at]) + "': nothing more expected after '" + joinWords(w, at) + "' (" + shapes +
           "; a name with spaces goes in double quotes)";
  if (at >= w.size()) return "expected " + either + " after '" + joinWords(w, at) + "' (" + shapes + ")";
  return "'" + bare(w[at]) + "': expected " + either + " (" + shapes + ")";
}

// Numbers are plain decimals: "12", "-0.5", "2e-3". No hex, and no nan or
// inf: a check against those would pass or fail whatever the game does.
bool parseNumber(const std::string& w, double& out) {
  // from_chars does not depend on the locale and takes no leading space or plus sign; asking for
  // ptr == end refuses trailing characters, as in "12s".
  if (quoted(w) || w.empty()) return false;
  const char* end = w.data() + w.size();
  auto [ptr, ec] = std::from_chars(w.data(), end, out, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// A word of digits (with an optional minus) that fits T. `outOfRange` tells
// a whole number too big for T from a word that is no whole number.
template <class T>
bool parseWhole(const std::string& w, T& out, bool* outOfRange = nullptr) {
  if (outOfRange) *outOfRange = false;
  if (quoted(w) || w.empty()) return false;
  const char* end = w.data() + w.size();
  auto [ptr, ec] = std::from_chars(w.data(), end, out);
  // Tested before the range, so a long row of digits with a letter behind it counts as no whole
  // number. "1.5" fails here too, as reading stops at the point, and a minus fails for an unsigned
  // T.
  if (ptr != end) return false;
  if (ec == std::errc::result_out_of_range && outOfRange) *outOfRange = true;
  return ec == std::errc();
}

// A value for `set key` and `expect key`: a quoted text, a whole number (an
// int), or a decimal (a float). Anything else, or a number that does not fit
// its type, is an error.
bool storedValue(const std::string& word, StoredValue& out, std::string& error) {
  // The way the word is written picks the type: 12 is an int, 12.0 a float and "12" a text. That
  // matters to `expect key`, which without an operator compares the type as well as the value.
  if (quoted(word)) {
    out = bare(word);
    return true;
  }
  bool tooBig = false;
  int whole = 0;
  if (parseWhole(word, whole, &tooBig)) {
    out = whole;
    return true;
  }
  double number = 0;
  // A whole number too big for an int, such as 3000000000, is refused here; it does not fall
  // through to become a float.
  if (tooBig)
    error = "out of range for an integer (" + std::to_string(std::numeric_limits<int>::min()) + " to " +
            std::to_string(std::numeric_limits<int>::max()) + ")";
  else if (!parseNumber(word, number))
    error = "the value must be a number or a quoted text";
  else if (std::fabs(number) > std::numeric_limits<float>::max())
    error = "out of range for a float";
  else
    out = static_cast<float>(number);
  // Success is read from the message, so the caller must pass in an empty error.
  return error.empty();
}

// Default stream formatting gives six significant digits, so 0.1234567 is shown as 0.123457. A
// failing comparison can therefore show two figures that look the same.
std::string show(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// A comparison word of `expect race` and `expect key`; false for none.
bool isComparison(const std::string& op) {
  return op == "<" || op == "<=" || op == ">" || op == ">=" || op == "==" || op == "!=";
}
// NaN compares as nothing, so a figure gone wrong fails every check.
bool compare(double actual, const std::string& op, double want) {
  if (op == "<") return actual < want;
  if (op == "<=") return actual <= want;
  if (op == ">") return actual > want;
  if (op == ">=") return actual >= want;
  if (op == "==") return actual == want;
  // Reached for any other operator too, so callers test the word with isComparison first.
  return actual != want && !std::isnan(actual);
}

bool parseBool(const std::string& w, bool& out) {
  // The comma sets out and then returns true. On an unknown word out keeps its value.
  if (w == "true" || w == "on" || w == "yes") return out = true, true;
  if (w == "false" || w == "off" || w == "no") return out = false, true;
  return false;
}

// What a text shows: the Text on the object, else the first under it.
Text* textOf(GameObject& o) {
  if (auto* t = o.getComponent<Text>()) return t;
  return o.getComponentInChildren<Text>(true);
}

void collectTexts(GameObject& o, std::map<std::string, std::string>& out) {
  // An inactive object ends the descent, so its children are left out with it. Texts are keyed by
  // path, and of two objects with the same path the one visited later is kept.
  if (!o.activeInHierarchy()) return;
  if (auto* t = o.getComponent<Text>()) out[o.path()] = t->text;
  for (size_t i = 0; i < o.childCount(); ++i) collectTexts(o.child(i), out);
}

}  // namespace

ScenarioRunner::ScenarioRunner(World& world, std::ostream& out, double frameSeconds)
    : world_(world), out_(out), frameSeconds_(frameSeconds) {
  // The sink holds a pointer to this runner, so the runner must not be moved and the World must
  // outlive it. Lines add up over the runner's whole life; runText does not clear them.
  logSink_ = world_.log().addSink([this](const LogLine& l) { logSeen_.push_back(l.text); });
}

// Without this the log would call into a destroyed runner at its next line.
ScenarioRunner::~ScenarioRunner() { world_.log().removeSink(logSink_); }

std::string ScenarioRunner::stepsHelp() {
  // The column where the help texts start. "  load SCENE" is 12 characters long and is padded to
  // 40; a form that would come closer than two spaces to the column gets a line to itself.
  constexpr size_t kColumn = 40;
  std::string s;
  for (const StepForm& f : kStepForms) {
    if (!f.form) {
      s += std::string(s.empty() ? "" : "\n") + f.help + "\n";
      continue;
    }
    std::string line = std::string("  ") + f.form;
    // A long form puts its help on the next line.
    if (line.size() + 2 > kColumn) {
      s += line + "\n";
      line.clear();
    }
    std::istringstream help(f.help);
    // A help text may hold line breaks. The buffer is cleared after each part, so the following
    // parts are padded from an empty line and stand under the first.
    for (std::string part; std::getline(help, part); line.clear()) {
      line.resize(kColumn, ' ');
      s += line + part + "\n";
    }
  }
  s += "\n"
       "A line is one step or check; # starts a comment. \"Double quotes\" keep spaces (\\\" and \\\\ escape).\n"
       "PATH names an object from a scene root (Canvas/CarSelection/Buy); OP is one of < <= > >= == !=.\n"
       "Numbers are plain decimals (no nan, inf or hex); one step plays at most " +
       std::to_string(kMaxStepFrames) + " frames.\n";
  return s;
}

bool ScenarioRunner::runFile(const std::string& path) {
  std::ifstream in(path);
  std::error_code ec;
  // Asked before looking at the stream, because on some platforms a folder can be opened like a
  // file and would then read as an empty scenario. The error code form does not throw for a path
  // that cannot be examined.
  if (std::filesystem::is_directory(path, ec)) {
    failure_ = path + ": a folder, not a scenario file";
    out_ << "FAILED " << failure_ << "\n";
    return false;
  }
  if (!in) {
    failure_ = path + ": cannot open the scenario";
    out_ << "FAILED " << failure_ << "\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return runText(text.str(), path);
}

bool ScenarioRunner::eachStep(const std::string& text,
                              const std::function<bool(const std::string& line, const std::vector<std::string>& words)>& each) {
  // fail() puts this number into its message, so it must be current before a line is split or
  // handed on. Blank lines and comments are counted but not passed to the callback, which can thus
  // rely on at least one word.
  line_ = 0;
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> words;
  while (std::getline(lines, line)) {
    ++line_;
    std::string error;
    if (!tokenize(line, words, error)) return fail(error);
    if (!words.empty() && !each(line, words)) return false;
  }
  return true;
}

// Examines forms alone, without playing anything: it can find an unknown step or a missing word,
// but not a bad number or a path to nothing. It stops at the first problem, and it also sets the
// source name that later failures carry.
bool ScenarioRunner::check(const std::string& text, const std::string& name) {
  source_ = name;
  failure_.clear();
  return eachStep(text, [this](const std::string&, const std::vector<std::string>& words) {
    const std::string problem = checkForm(words);
    return problem.empty() || fail(problem);
  });
}

bool ScenarioRunner::runText(const std::string& text, const std::string& name) {
  // A broken line anywhere plays nothing: half a scenario proves nothing.
  if (!check(text, name)) return false;
  // The budget is refilled for each run, so one scenario cannot use up the frames of the next.
  framesLeft_ = frameLimit_;
  // Every run draws the same random numbers unless it says `seed`.
  world_.random().seed(kScenarioSeed);
  const bool passed = eachStep(text, [this](const std::string& line, const std::vector<std::string>& words) {
    // The line holds at least one word here, so there is a character to find and substr gets a
    // valid start.
    out_ << "> " << line.substr(line.find_first_not_of(" \t")) << "\n";
    // A failing step returns before the screen texts are printed, so the failure message is the
    // last output of the run.
    if (!step(words)) return false;
    printScreenChanges();
    return true;
  });
  if (passed) out_ << "PASSED " << source_ << "\n";
  return passed;
}

// Returns false in every case, so callers can report and leave in one statement.
bool ScenarioRunner::fail(const std::string& message) {
  failure_ = source_ + ":" + std::to_string(line_) + ": " + message;
  out_ << "FAILED " << failure_ << "\n";
  return false;
}

bool ScenarioRunner::badWord(const std::string& word, const std::string& expected) {
  return fail("'" + bare(word) + "': " + expected);
}

// The frames are taken off before they are played, and a step that asks for more than is left
// plays none of them. Callers must reserve before calling frames(), which does not check.
bool ScenarioRunner::reserveFrames(long long n) {
  if (n > framesLeft_) return fail("the scenario plays more than " + std::to_string(frameLimit_) + " frames");
  framesLeft_ -= n;
  return true;
}

void ScenarioRunner::frames(int n) {
  for (int i = 0; i < n; ++i) {
    world_.scenes().waitForBackgroundReads();
    // Connected (or connecting) to a room server, game time may not run
    // ahead of the real time the other players and the server live in. An
    // in-process server lives on the game's own clock.
    auto& net = world_.service<NetworkService>();
    // Asked again for each frame, because the connection can open or close in the middle of a
    // step.
    const bool online = net.state() != ClientState::Disconnected && !net.usesLoopback();
    const auto began = std::chrono::steady_clock::now();
    world_.runFrames(1, frameSeconds_);
    // Measured from the start of the frame, so the time spent on its work counts: at 60 frames a
    // second a frame that took 5 ms sleeps for about 11.7 ms, and one that took longer than its
    // share does not sleep.
    if (online) std::this_thread::sleep_until(began + std::chrono::duration<double>(frameSeconds_));
  }
}

// Every visible text of the running scenes, by object path.
std::map<std::string, std::string> visibleTexts(World& world) {
  std::map<std::string, std::string> texts;
  world.forEachObject(false, [&](GameObject& o) {
    if (auto* t = o.getComponent<Text>()) texts[o.path()] = t->text;
  });
  return texts;
}

void ScenarioRunner::printScreenChanges() {
  // Prints texts that are new or differ from the last look. One that has gone is dropped from
  // shown_ without a line, so it is printed again if it comes back, even with the same words.
  std::map<std::string, std::string> now = visibleTexts(world_);
  for (auto& [path, text] : now) {
    auto it = shown_.find(path);
    if (it == shown_.end() || it->second != text) out_ << "    " << path << ": \"" << text << "\"\n";
  }
  shown_ = std::move(now);
}

void ScenarioRunner::printScreen(World& world, std::ostream& out) {
  for (auto& [path, text] : visibleTexts(world)) out << "    " << path << ": \"" << text << "\"\n";
}

// Returns null after having reported the failure, so the caller has just to return false and must
// not call fail() again.
GameObject* ScenarioRunner::findOrFail(const std::string& path) {
  GameObject* o = world_.find(path, true);
  if (!o) fail("no object at '" + path + "'");
  return o;
}

GameObject* ScenarioRunner::findVisibleOrFail(const std::string& path) {
  GameObject* o = findOrFail(path);
  // Player-like steps go through here, so a scenario cannot tap or drag what is hidden; findOrFail
  // alone serves the checks that may look at hidden objects.
  if (o && !o->activeInHierarchy()) {
    fail("'" + path + "' is not on screen (inactive)");
    return nullptr;
  }
  return o;
}

bool ScenarioRunner::drag(GameObject& target, float dx, float dy, int n, bool pinch) {
  // One frame for the press, n for the movement and one for the release.
  if (!reserveFrames(n + 2)) return false;
  // Real fingers, handed to the target by the event system wherever they
  // land, so the drag reaches it exactly as the player's would.
  auto& input = world_.service<Input>();
  auto& events = world_.service<EventSystem>();
  Vec2 a{400, 300}, b{600, 300};
  events.pressOn(0, target);
  input.beginTouch(0, a);
  if (pinch) {
    events.pressOn(1, target);
    input.beginTouch(1, b);
  }
  frames(1);
  for (int i = 0; i < n; ++i) {
    // The movement is split evenly over the frames. For a pinch it is the change of the gap, half
    // for each finger: 100 pixels over 10 frames move each by 5 a frame, a from 400 to 350 and b
    // from 600 to 650, and the gap grows from 200 to 300. A negative figure narrows it.
    Vec2 step = pinch ? Vec2{dx / static_cast<float>(n) / 2, 0} : Vec2{dx, dy} / static_cast<float>(n);
    a += pinch ? -step : step;
    input.moveTouch(0, a);
    if (pinch) {
      b += step;
      input.moveTouch(1, b);
    }
    frames(1);
  }
  input.endTouch(0);
  if (pinch) input.endTouch(1);
  // The game sees the lifted fingers in this frame, before the next step runs.
  frames(1);
  return true;
}

// Expects words that have passed checkForm, and reads the values that checkForm lets through. The
// branches examine their words and look up their objects before they act, so a line with a bad
// value leaves the world untouched. The branches for seed, set and print play no frame, and what
// they change shows from the next step that plays one.
bool ScenarioRunner::step(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  // Reports the usage itself when words are missing, so a caller returns false and adds nothing.
  auto need = [&](size_t n, const char* usage) {
    if (w.size() < n) {
      fail(std::string("usage: ") + usage);
      return false;
    }
    return true;
  };
  double number = 0;
  const std::string maxFrames = std::to_string(kMaxStepFrames);

  if (verb == "load") {
    if (!need(2, "load SCENE")) return false;
    // Tested before the switch, so a misspelt name fails here with the name in the message and
    // takes no frames.
    if (!world_.scenes().hasScene(bare(w[1]))) return fail("no scene named '" + bare(w[1]) + "'");
    if (!reserveFrames(2)) return false;
    world_.scenes().LoadScene(bare(w[1]));
    frames(2);  // the switch, then the new scene's first frame
    return true;
  }
  if (verb == "wait") {
    if (!need(2, "wait SECONDS")) return false;
    const double maxSeconds = kMaxStepFrames * frameSeconds_;
    // The limit is tested on the seconds, before they are turned into an int, which a huge number
    // would overflow.
    if (!parseNumber(w[1], number) || number < 0 || number > maxSeconds)
      return badWord(w[1], "SECONDS must be a number from 0 to " + show(maxSeconds));
    // Rounds to the nearest frame: at 60 frames a second, 0.5 s plays 30 frames, while 0.005 s is
    // 0.3 of a frame and plays none.
    const int n = static_cast<int>(std::lround(number / frameSeconds_));
    if (!reserveFrames(n)) return false;
    frames(n);
    return true;
  }
  if (verb == "frames") {
    int n = 0;
    if (!need(2, "frames N")) return false;
    // Zero is allowed and plays nothing.
    if (!parseWhole(w[1], n) || n < 0 || n > kMaxStepFrames) return badWord(w[1], "N must be a whole number from 0 to " + maxFrames);
    if (!reserveFrames(n)) return false;
    frames(n);
    return true;
  }
  if (verb == "seed") {
    uint64_t seed = 0;
    if (!need(2, "seed N")) return false;
    if (!parseWhole(w[1], seed)) return badWord(w[1], "N must be a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()));
    world_.random().seed(seed);
    return true;
  }
  if (verb == "tap") {
    if (!need(2, "tap PATH")) return false;
    GameObject* o = findVisibleOrFail(bare(w[1]));
    if (!o) return false;
    if (!reserveFrames(1)) return false;
    // Zero means that nothing took the tap, which is a failure: a scenario that went on would be
    // testing a press that did not happen.
    if (tap(*o) == 0) return fail("'" + bare(w[1]) + "' did not take the tap (not a control, or not interactable)");
    // Plays a frame so that the following check sees what the tap led to.
    frames(1);
    return true;
  }
  if (verb == "type") {
    if (!need(3, "type PATH \"TEXT\"")) return false;
    GameObject* o = findVisibleOrFail(bare(w[1]));
    if (!o) return false;
    auto* field = o->getComponent<InputField>();
    if (!field) return fail("'" + bare(w[1]) + "' is not an input field");
    if (!field->interactable) return fail("'" + bare(w[1]) + "' does not take typing");
    if (!reserveFrames(1)) return false;
    // Replaces the whole content of the field; typing twice does not add to the first text.
    field->text = bare(w[2]);
    frames(1);
    return true;
  }
  if (verb == "drag" || verb == "pinch") {
    bool pinch = verb == "pinch";
    double dx = 0, dy = 0;
    int n = 10;
    // Index of the word being read. A drag has DX at 2, DY at 3 and FRAMES at 4; a pinch has no
    // DY, so its FRAMES are at 3.
    size_t at = 2;
    if (!need(pinch ? 3 : 4, pinch ? "pinch PATH PIXELS [FRAMES]" : "drag PATH DX DY [FRAMES]")) return false;
    const std::string pixels = " must be a number from " + show(-kMaxDragPixels) + " to " + show(kMaxDragPixels);
    auto distance = [&](const std::string& word, double& out) { return parseNumber(word, out) && std::fabs(out) <= kMaxDragPixels; };
    if (!distance(w[at], dx)) return badWord(w[at], (pinch ? "PIXELS" : "DX") + pixels);
    ++at;
    if (!pinch && !distance(w[at], dy)) return badWord(w[at], "DY" + pixels);
    if (!pinch) ++at;
    // Without the optional word n stays at 10. Zero is refused because drag() divides by the
    // number of frames.
    if (w.size() > at && (!parseWhole(w[at], n) || n < 1 || n > kMaxStepFrames))
      return badWord(w[at], "FRAMES must be a whole number from 1 to " + maxFrames);
    GameObject* o = findVisibleOrFail(bare(w[1]));
    if (!o) return false;
    return drag(*o, static_cast<float>(dx), static_cast<float>(dy), n, pinch);
  }
  if (verb == "set") {
    if (!need(3, "set key NAME VALUE | set ads KIND on|off | set network on|off")) return false;
    bool on = false;
    if (w[1] == "key") {
      if (!need(4, "set key NAME VALUE")) return false;
      const std::string key = bare(w[2]);
      StoredValue value;
      std::string error;
      if (!storedValue(w[3], value, error)) return badWord(w[3], error);
      // storedValue leaves a text, a float or an int, so after the first two tests the int is what
      // remains. The setter matching the type is used because `expect key` checks the type later.
      if (auto* text = std::get_if<std::string>(&value))
        world_.store().SetString(key, *text);
      else if (auto* f = std::get_if<float>(&value))
        world_.store().SetFloat(key, *f);
      else
        world_.store().SetInt(key, std::get<int>(value));
      return true;
    }
    if (w[1] == "ads") {
      // A missing word has need() report its own usage first; the second call of fail() then
      // replaces the message.
      if (!need(4, "set ads rewarded|interstitial on|off") || !parseBool(w[3], on)) return fail("usage: set ads rewarded|interstitial on|off");
      SimulatedAds* ads = simulatedAds(world_);
      if (!ads) return fail("the advertising service is not the simulated one");
      if (w[2] == "rewarded")
        ads->rewardedAvailable = on;
      else if (w[2] == "interstitial")
        ads->interstitialAvailable = on;
      else
        return fail("advertisements are rewarded or interstitial");
      return true;
    }
    if (w[1] == "server") {
      auto& net = world_.service<NetworkService>();
      // Changes the address in the settings and does not connect, so it belongs before the step
      // that goes online.
      if (!net.settings().parseAddress(bare(w[2]))) return fail("set server: '" + bare(w[2]) + "' is not HOST:PORT");
      return true;
    }
    if (w[1] == "race" && w[2] == "distance") {
      if (!need(4, "set race distance METRES")) return false;
      // The distance is set on the race of the running scenes, so this step must come after the
      // scene with the race has been loaded.
      RaceController* race = world_.instance<RaceController>();
      if (!race) return fail("set race distance: no race in the running scenes");
      if (!parseNumber(w[3], number) || number <= 0 || number > 1e6) return badWord(w[3], "METRES must be a number above 0, at most 1000000");
      race->maxDistance = static_cast<float>(number);
      return true;
    }
    if (w[1] == "slider") {
      // As the player dragging it there: the slider tells its listeners.
      double value = 0;
      // The fourth word is there: the test above asks for three, but check() has already refused a
      // slider line without a value.
      if (!parseNumber(w[3], value)) return badWord(w[3], "VALUE must be a finite number");
      GameObject* o = findVisibleOrFail(bare(w[2]));
      if (!o) return false;
      auto* slider = o->getComponent<Slider>();
      if (!slider || !slider->interactable) return fail("'" + bare(w[2]) + "' is not a slider the player can move");
      slider->setValue(static_cast<float>(value));
      return true;
    }
    if (w[1] == "network") {
      if (!parseBool(w[2], on)) return fail("usage: set network on|off");
      world_.service<Reachability>().setReachable(on);
      return true;
    }
    return fail("unknown setting '" + w[1] + "'");
  }
  // The two forms of `until` each have their own loop; whatever is not "active" goes to untilRace,
  // which examines the word itself.
  if (verb == "until") return w.size() > 1 && w[1] == "active" ? untilActive(w) : untilRace(w);
  if (verb == "press" || verb == "release" || verb == "hold" || verb == "axis" || verb == "autopilot") return drive(w);
  if (verb == "expect") return expect(w);
  if (verb == "screenshot") {
    if (!need(2, "screenshot FILE")) return false;
    // Without a window the step passes with a note, so the same scenario can be played with and
    // without one.
    if (!screenshot_) {
      out_ << "    (no window: no screenshot)\n";
      return true;
    }
    // A bare name goes to the pictures folder; a path with a folder is taken as it stands.
    std::filesystem::path file = bare(w[1]);
    if (!file.has_parent_path() && !pictures_.empty()) file = std::filesystem::path(pictures_) / file;
    std::error_code ec;
    // An error in making the folder is not reported here; the result of screenshot_ on the next
    // lines decides whether the step passes.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!screenshot_(file.string(), &error)) return fail("screenshot " + file.string() + ": " + error);
    out_ << "    screenshot written to " << file.string() << "\n";
    return true;
  }
  if (verb == "print") {
    if (!need(2, "print PATH")) return false;
    GameObject* o = findOrFail(bare(w[1]));
    if (!o) return false;
    std::map<std::string, std::string> texts;
    // Passes even when there is no text to show, so `print` is an aid for reading the output and
    // not a check.
    collectTexts(*o, texts);
    for (auto& [path, text] : texts) out_ << "    " << path << ": \"" << text << "\"\n";
    return true;
  }
  return fail("unknown step '" + verb + "'");
}

// Turns a word of seconds into frames for the steps that hold something down. The usage text is
// put before the message, so the reader sees which step the bad number belongs to.
bool ScenarioRunner::play(const std::string& seconds, const char* usage) {
  double number = 0;
  const double maxSeconds = kMaxStepFrames * frameSeconds_;
  if (!parseNumber(seconds, number) || number < 0 || number > maxSeconds)
    return badWord(seconds, std::string(usage) + ": SECONDS must be a number from 0 to " + show(maxSeconds));
  const int n = static_cast<int>(std::lround(number / frameSeconds_));
  if (!reserveFrames(n)) return false;
  frames(n);
  return true;
}

// Handles the steps that act on the input state or hand the car over. A pressed key or an axis set
// without SECONDS stays as it is through the following steps, until another step changes it.
bool ScenarioRunner::drive(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  auto& input = world_.service<Input>();
  auto keyAt = [&](size_t i, Key& key) {
    // A word that is missing and a name that keyFromName does not know both end as Key::None, so
    // one test covers them.
    key = w.size() > i ? keyFromName(bare(w[i])) : Key::None;
    if (key == Key::None) return fail("unknown key '" + (w.size() > i ? bare(w[i]) : std::string()) + "'"), false;
    return true;
  };
  if (verb == "press" || verb == "release") {
    Key key = Key::None;
    if (w.size() < 3 || w[1] != "key") return fail("usage: " + verb + " key NAME");
    if (!keyAt(2, key)) return false;
    if (verb == "press")
      input.pressKey(key);
    else
      input.releaseKey(key);
    return true;
  }
  if (verb == "hold" && w.size() >= 2 && w[1] == "key") {
    Key key = Key::None;
    if (w.size() < 4) return fail("usage: hold key NAME SECONDS");
    if (!keyAt(2, key)) return false;
    input.pressKey(key);
    const bool played = play(w[3], "hold key NAME SECONDS");
    // Released before the result is looked at, so a bad SECONDS or a spent frame budget does not
    // leave the key down.
    input.releaseKey(key);
    return played;
  }
  if (verb == "hold") {
    if (w.size() < 3) return fail("usage: hold PATH SECONDS");
    GameObject* o = findVisibleOrFail(bare(w[1]));
    if (!o) return false;
    double seconds = 0;
    // Parsed ahead of the press, so a word that is no number presses nothing. The range is tested
    // later in play(), and the release below follows even if that fails.
    if (!parseNumber(w[2], seconds)) return badWord(w[2], "hold PATH SECONDS: SECONDS must be a number");
    PointerData p;
    p.position = p.pressPosition = Vec2{400, 300};
    // Zero means that no component on the object took the press, so there is nothing to hold.
    if (sendPointerEvent(*o, PointerEvent::Down, p) == 0) return fail("'" + bare(w[1]) + "' does not take a press");
    const bool played = play(w[2], "hold PATH SECONDS");
    // Let go even if the control went away meanwhile (the object may be gone).
    if (GameObject* still = world_.find(bare(w[1]), true)) sendPointerEvent(*still, PointerEvent::Up, p);
    return played;
  }
  if (verb == "axis") {
    double value = 0;
    if (w.size() < 3) return fail("usage: axis NAME VALUE [SECONDS]");
    if (!parseNumber(w[2], value) || std::fabs(value) > 1) return badWord(w[2], "axis NAME VALUE: VALUE must be a number from -1 to 1");
    const std::string name = bare(w[1]);
    input.setAxis(name, static_cast<float>(value));
    if (w.size() < 4) return true;  // held until set again
    const bool played = play(w[3], "axis NAME VALUE SECONDS");
    // Goes back to 0 and not to the value from before the step, and does so even when play()
    // failed.
    input.setAxis(name, 0);
    return played;
  }
  // autopilot on|off
  bool on = false;
  if (w.size() < 2 || !parseBool(w[1], on)) return fail("usage: autopilot on|off");
  RaceController* race = world_.instance<RaceController>();
  if (!race) return fail("autopilot: no race in the running scenes");
  if (!race->playerCar()) return fail("autopilot: the race has no player's car");
  race->SetAutopilot(on);
  // Reads the state back, because the handover can be refused; without this the scenario would go
  // on with the wrong driver.
  if (race->autopilot() != on) return fail(std::string("autopilot: the car could not be handed ") + (on ? "to the AI driver" : "back"));
  return true;
}

bool ScenarioRunner::untilRace(const std::vector<std::string>& w) {
  const char* usage = "usage: until race STATE SECONDS";
  if (w.size() < 4 || w[1] != "race") return fail(usage);
  const std::string want = bare(w[2]);
  // The state's name is compared with the known ones first, so a misspelt state fails at once
  // instead of after SECONDS of play.
  bool known = false;
  for (RaceState s : {RaceState::Waiting, RaceState::Countdown, RaceState::Running, RaceState::Wrecked, RaceState::Finished,
                      RaceState::Failed})
    known = known || want == toString(s);
  if (!known) return fail("until race: no race state '" + want + "' (waiting, countdown, running, wrecked, finished, failed)");
  double seconds = 0;
  const double maxSeconds = kMaxStepFrames * frameSeconds_;
  if (!parseNumber(w[3], seconds) || seconds < 0 || seconds > maxSeconds)
    return badWord(w[3], "until race: SECONDS must be a number from 0 to " + show(maxSeconds));
  const int most = static_cast<int>(std::lround(seconds / frameSeconds_));
  // The state is looked at before each frame and once more after the last: 0.05 s at 60 frames a
  // second plays at most 3 frames and looks 4 times. With 0 seconds it is a plain check of the
  // present state.
  for (int played = 0;; ++played) {
    // Looked up anew in each round, because a frame may change the scene and with it the race; a
    // pointer kept from an earlier round could be dangling.
    RaceController* race = world_.instance<RaceController>();
    if (!race) return fail("until race " + want + ": no race in the running scenes");
    if (want == toString(race->state())) return true;
    if (played >= most) return fail("until race " + want + ": still " + toString(race->state()) + " after " + w[3] + " s");
    // Reserved one at a time, so a wait that ends early uses up just the frames it played.
    if (!reserveFrames(1)) return false;
    frames(1);
  }
}

bool ScenarioRunner::untilActive(const std::vector<std::string>& w) {
  const char* usage = "usage: until active PATH true|false SECONDS";
  bool want = false;
  if (w.size() < 5 || !parseBool(w[3], want)) return fail(usage);
  double seconds = 0;
  const double maxSeconds = kMaxStepFrames * frameSeconds_;
  if (!parseNumber(w[4], seconds) || seconds < 0 || seconds > maxSeconds)
    return badWord(w[4], "until active: SECONDS must be a number from 0 to " + show(maxSeconds));
  const std::string path = bare(w[2]);
  const int most = static_cast<int>(std::lround(seconds / frameSeconds_));
  for (int played = 0;; ++played) {
    // A path to nothing counts as inactive: the object may come with a scene.
    GameObject* o = world_.find(path, true);
    // With false wanted, a path to nothing passes at once. A misspelt path is therefore noticed
    // when waiting for true, by running out of time, but not when waiting for false.
    if ((o && o->activeInHierarchy()) == want) return true;
    if (played >= most) return fail("until active " + path + ": still " + (want ? "not active" : "active") + " after " + w[4] + " s");
    if (!reserveFrames(1)) return false;
    frames(1);
  }
}

bool ScenarioRunner::expectRace(const std::vector<std::string>& w) {
  // The race is needed for all the forms below, so its absence is reported before the words are
  // examined.
  RaceController* race = world_.instance<RaceController>();
  if (!race) return fail("expect race: no race in the running scenes");
  if (w.size() < 4) return fail("usage: expect race state NAME | expect race mode N | expect race FIGURE OP NUMBER");
  const std::string& what = w[2];
  if (what == "state") {
    const std::string actual = toString(race->state());
    if (actual != bare(w[3])) return fail("race state: expected " + bare(w[3]) + ", got " + actual);
    return true;
  }
  if (what == "mode") {
    int want = 0;
    if (!parseWhole(w[3], want)) return badWord(w[3], "expect race mode N: N must be a whole number");
    if (race->mode != want) return fail("race mode: expected " + w[3] + ", got " + std::to_string(race->mode));
    return true;
  }
  if (w.size() < 5 || !isComparison(w[3])) return fail("usage: expect race " + what + " < | <= | > | >= | == | != NUMBER");
  double want = 0;
  if (!parseNumber(w[4], want)) return badWord(w[4], "expect race " + what + ": NUMBER must be a finite number");
  // May be null. The figures for speed, payment and time come from the race and do not need the
  // car; the null test stands in the branch that reads the car's own figures.
  const PlayerVehicle* car = race->localPlayer();
  double actual = 0;
  if (what == "speed") {
    actual = race->groundSpeed();
  } else if (what == "paid") {
    // Adds up all the amounts, so an empty payout counts as 0 and "paid == 0" passes.
    for (int amount : race->payout()) actual += amount;
  } else if (what == "time") {
    // Gives null for the rules of another mode, and for no rules at all, so both are reported as
    // not being a time attack.
    auto* clock = dynamic_cast<const TimeAttackMode*>(race->modeRules());
    if (!clock) return fail("expect race time: the race is not a time attack");
    actual = clock->secondsLeft();
  } else {
    if (!car) return fail("expect race " + what + ": the race has no player's car");
    if (what == "score") actual = car->score;
    else if (what == "distance") actual = car->distance;
    else if (what == "damage") actual = car->damage;
    else if (what == "nearmisses") actual = car->nearMisses;
    else if (what == "highspeed") actual = car->highSpeedTotal;
    else if (what == "opposite") actual = car->opposideDirectionTotal;
    else return fail("unknown race figure '" + what + "' (score, distance, damage, nearmisses, highspeed, opposite, speed, time, paid)");
  }
  if (!compare(actual, w[3], want)) return fail("race " + what + ": expected " + w[3] + " " + w[4] + ", got " + show(actual));
  return true;
}

// Dispatches on the second word and plays no frame: a check sees the world as the last step left
// it. The race has its own function, as its figures share one form.
bool ScenarioRunner::expect(const std::vector<std::string>& w) {
  if (w.size() < 3) return fail("usage: expect WHAT ...");
  if (w[1] == "race") return expectRace(w);
  const std::string& what = w[1];
  auto mismatch = [&](const std::string& subject, const std::string& expected, const std::string& actual) {
    return fail(subject + ": expected " + expected + ", got " + actual);
  };
  if (what == "text") {
    if (w.size() < 4) return fail("usage: expect text PATH \"TEXT\"");
    GameObject* o = findOrFail(bare(w[2]));
    if (!o) return false;
    // The mark on quoted words keeps this apart from a literal text: key must stand without quotes
    // to name a stored value.
    if (w.size() == 5 && w[3] == "key") {
      const std::string key = bare(w[4]);
      // Looks into the stored values directly, so a missing key and one of another type get their
      // own messages.
      auto found = world_.store().values().find(key);
      if (found == world_.store().values().end()) return fail("key '" + key + "' has no value");
      const int* number = std::get_if<int>(&found->second);
      if (!number) return fail("key '" + key + "' is not a whole number");
      Text* shown = textOf(*o);
      if (!shown || !o->activeInHierarchy()) return fail("'" + bare(w[2]) + "' shows no text on screen");
      // Compared character by character: a stored 1500 needs the text "1500", and "1,500" or "1500
      // m" fails.
      if (shown->text != std::to_string(*number))
        return mismatch("text of '" + bare(w[2]) + "'", "\"" + std::to_string(*number) + "\" (key '" + key + "')", "\"" + shown->text + "\"");
      return true;
    }
    // A text drawn in the scene (a plate's letters) is checked the same way.
    if (auto* mesh = o->getComponent<TextMesh>()) {
      if (!o->activeInHierarchy()) return mismatch("text of '" + bare(w[2]) + "'", "\"" + bare(w[3]) + "\" on screen", "an inactive object");
      if (mesh->text != bare(w[3])) return mismatch("text of '" + bare(w[2]) + "'", "\"" + bare(w[3]) + "\"", "\"" + mesh->text + "\"");
      return true;
    }
    Text* t = textOf(*o);
    if (!t) return fail("'" + bare(w[2]) + "' shows no text");
    if (!o->activeInHierarchy()) return mismatch("text of '" + bare(w[2]) + "'", "\"" + bare(w[3]) + "\" on screen", "an inactive object");
    if (t->text != bare(w[3])) return mismatch("text of '" + bare(w[2]) + "'", "\"" + bare(w[3]) + "\"", "\"" + t->text + "\"");
    return true;
  }
  if (what == "active") {
    bool want = false;
    if (w.size() < 4 || !parseBool(w[3], want)) return fail("usage: expect active PATH true|false");
    // Searched without reporting, because a path to nothing is a valid answer when false is
    // expected.
    GameObject* o = world_.find(bare(w[2]), true);
    bool actual = o && o->activeInHierarchy();
    if (!o && want) return fail("no object at '" + bare(w[2]) + "'");
    if (actual != want) return mismatch("'" + bare(w[2]) + "' on screen", want ? "true" : "false", actual ? "true" : "false");
    return true;
  }
  if (what == "color") {
    // The default tolerance is narrower than one step of an 8-bit colour: 128 / 255 is about
    // 0.50196, so checking it against 0.5 is off by 0.00196 and fails unless a wider tolerance is
    // given.
    double want[4] = {}, tolerance = 0.001;
    if (w.size() < 7) return fail("usage: expect color PATH R G B A [TOLERANCE]");
    for (int i = 0; i < 4; ++i)
      if (!parseNumber(w[3 + static_cast<size_t>(i)], want[i])) return badWord(w[3 + static_cast<size_t>(i)], "R, G, B and A must be finite numbers");
    if (w.size() > 7 && (!parseNumber(w[7], tolerance) || tolerance < 0)) return badWord(w[7], "TOLERANCE must be a finite number, 0 or more");
    GameObject* o = findOrFail(bare(w[2]));
    if (!o) return false;
    Vec4 actual;
    if (auto* mesh = o->getComponent<MeshRenderer>()) actual = mesh->color;
    else if (auto* image = o->getComponent<Image>()) actual = image->color;
    else return fail("'" + bare(w[2]) + "' has no colour (no MeshRenderer or Image)");
    // Hides the file's show(double) within this branch. The auto parameter lets it print both the
    // array of wanted figures and the Vec4 found.
    auto show = [](auto c) {
      std::ostringstream out;
      out << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
      return out.str();
    };
    // Tests for "within" and negates the result, so a NaN component counts as a mismatch.
    for (int i = 0; i < 4; ++i)
      if (!(std::fabs(actual[i] - want[i]) <= tolerance)) return mismatch("colour of '" + bare(w[2]) + "'", show(want), show(actual));
    return true;
  }
  if (what == "interactable") {
    bool want = false;
    if (w.size() < 4 || !parseBool(w[3], want)) return fail("usage: expect interactable PATH true|false");
    GameObject* o = findOrFail(bare(w[2]));
    if (!o) return false;
    auto* button = o->getComponent<Button>();
    if (!button) return fail("'" + bare(w[2]) + "' is not a button");
    const bool actual = button->interactable;
    if (actual != want) return mismatch("'" + bare(w[2]) + "' interactable", want ? "true" : "false", actual ? "true" : "false");
    return true;
  }
  if (what == "slider") {
    double want = 0, tolerance = 0.001;
    if (w.size() < 4) return fail("usage: expect slider PATH VALUE [TOLERANCE]");
    if (!parseNumber(w[3], want)) return badWord(w[3], "VALUE must be a finite number");
    if (w.size() > 4 && (!parseNumber(w[4], tolerance) || tolerance < 0)) return badWord(w[4], "TOLERANCE must be a finite number, 0 or more");
    GameObject* o = findOrFail(bare(w[2]));
    if (!o) return false;
    auto* s = o->getComponent<Slider>();
    if (!s) return fail("'" + bare(w[2]) + "' is not a slider");
    // Written so that a slider showing NaN fails too.
    if (!(std::fabs(s->value() - want) <= tolerance))
      return mismatch("slider '" + bare(w[2]) + "'", std::to_string(want), std::to_string(s->value()));
    return true;
  }
  if (what == "key" || what == "nokey") {
    const std::string key = bare(w[2]);
    auto& store = world_.store();
    if (what == "nokey") {
      if (store.HasKey(key)) return mismatch("key '" + key + "'", "no value", "a stored value");
      return true;
    }
    if (w.size() < 4) return fail("usage: expect key NAME VALUE");
    // An operator in fourth place together with a fifth word picks the comparison; otherwise the
    // fourth word is read as the value itself.
    if (w.size() >= 5 && isComparison(w[3])) {
      double bound = 0;
      if (!parseNumber(w[4], bound)) return badWord(w[4], "expect key NAME OP NUMBER: NUMBER must be a finite number");
      auto found = store.values().find(key);
      if (found == store.values().end()) return mismatch("key '" + key + "'", w[3] + " " + w[4], "no value");
      // Ints and floats are both widened to double here. A stored float 0.1 becomes about
      // 0.1000000015, so `== 0.1` fails on it, while the form without an operator allows a small
      // difference.
      double actual = 0;
      if (auto* i = std::get_if<int>(&found->second))
        actual = *i;
      else if (auto* f = std::get_if<float>(&found->second))
        actual = *f;
      else
        return mismatch("key '" + key + "'", w[3] + " " + w[4], "a text");
      if (!compare(actual, w[3], bound)) return mismatch("key '" + key + "'", w[3] + " " + w[4], show(actual));
      return true;
    }
    StoredValue want;
    std::string error;
    // The type of the wanted value decides which comparison runs, so a stored float 12 does not
    // satisfy `expect key NAME 12`; it has to be written 12.0.
    if (!storedValue(w[3], want, error)) return badWord(w[3], error);
    auto found = store.values().find(key);
    if (found == store.values().end()) return mismatch("key '" + key + "'", bare(w[3]), "no value");
    const StoredValue& actual = found->second;
    const std::string subject = "key '" + key + "'";
    if (auto* text = std::get_if<std::string>(&want)) {
      auto* got = std::get_if<std::string>(&actual);
      if (!got || *got != *text) return mismatch(subject, "\"" + *text + "\"", got ? "\"" + *got + "\"" : "a number");
    } else if (auto* f = std::get_if<float>(&want)) {
      auto* got = std::get_if<float>(&actual);
      // The tolerance absorbs the rounding between the decimal in the scenario and the stored
      // float. The negated test makes a stored NaN fail.
      if (!got || !(std::fabs(*got - *f) <= 1e-4f)) return mismatch(subject, w[3], got ? std::to_string(*got) : "not a float");
    } else {
      auto* got = std::get_if<int>(&actual);
      if (!got || *got != std::get<int>(want)) return mismatch(subject, w[3], got ? std::to_string(*got) : "not an integer");
    }
    return true;
  }
  if (what == "object") {
    if (w.size() < 6 || !isComparison(w[4])) return fail("usage: expect object PATH x|y|z|yaw|tilt OP NUMBER");
    double bound = 0;
    if (!parseNumber(w[5], bound)) return badWord(w[5], "expect object: NUMBER must be a finite number");
    GameObject* o = findOrFail(bare(w[2]));
    if (!o) return false;
    // The figures are in world terms, so an object under a moved parent is checked where it really
    // stands. Tilt is the angle between the object's own up and the world's: 0 when upright,
    // whichever way it faces.
    const Transform& t = o->transform();
    const Vec3 p = t.position();
    double actual = 0;
    if (w[3] == "x") actual = p.x;
    else if (w[3] == "y") actual = p.y;
    else if (w[3] == "z") actual = p.z;
    else if (w[3] == "yaw") actual = t.eulerAngles().y;
    else if (w[3] == "tilt") actual = angleBetween(t.up(), kUp);
    else return fail("expect object: FIGURE is x, y, z, yaw or tilt, not '" + w[3] + "'");
    if (!compare(actual, w[4], bound)) return mismatch("'" + bare(w[2]) + "' " + w[3], w[4] + " " + w[5], show(actual));
    return true;
  }
  if (what == "timescale") {
    double want = 0;
    if (!parseNumber(w[2], want)) return badWord(w[2], "NUMBER must be a finite number");
    const double actual = world_.time().timeScale();
    // A small tolerance lets a decimal such as 0.1 match a scale held in lower precision.
    if (!(std::fabs(actual - want) <= 1e-6)) return mismatch("time scale", show(want), show(actual));
    return true;
  }
  if (what == "quit") {
    bool want = false;
    if (!parseBool(w[2], want)) return fail("usage: expect quit true|false");
    const bool actual = world_.service<Application>().quitRequested();
    if (actual != want) return mismatch("quit asked", want ? "true" : "false", actual ? "true" : "false");
    return true;
  }
  if (what == "scene") {
    std::string actual = world_.scenes().activeSceneName();
    if (actual != bare(w[2])) return mismatch("scene", bare(w[2]), actual);
    return true;
  }
  if (what == "log") {
    const std::string want = bare(w[2]);
    // Searches everything collected since the runner was made, which includes lines from before
    // this run started, so a text that is logged often does not prove that the last step caused
    // it.
    for (auto& l : logSeen_)
      if (l.find(want) != std::string::npos) return true;
    return fail("no log line contains \"" + want + "\"");
  }
  if (what == "shows") {
    int want = 0;
    if (w.size() < 4) return fail("usage: expect shows rewarded|interstitial N");
    if (!parseWhole(w[3], want) || want < 0) return badWord(w[3], "N must be a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max()));
    SimulatedAds* ads = simulatedAds(world_);
    if (!ads) return fail("the advertising service is not the simulated one");
    // The form allows just two words here, so anything but rewarded is interstitial.
    AdKind kind = w[2] == "rewarded" ? AdKind::Rewarded : AdKind::Interstitial;
    int actual = ads->displayedCount(kind);
    if (actual != want) return mismatch(w[2] + " advertisements shown", w[3], std::to_string(actual));
    return true;
  }
  if (what == "played") {
    if (w.size() < 3) return fail("usage: expect played CLIP");
    const int times = world_.service<AudioListener>().timesPlayed(bare(w[2]));
    if (times == 0) return fail("the sound '" + bare(w[2]) + "' has not played");
    return true;
  }
  // A check listed in kStepForms but lacking a branch above ends here when it is played.
  return fail("unknown check '" + what + "'");
}

}  // namespace platform
