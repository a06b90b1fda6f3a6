// Scene files: built through the type registry, all or nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/world.h"

using namespace platform;

namespace {

// Loads scenes from JSON into a World and checks both outcomes: the objects, fields and references
// that come out, or the logged message when a scene is refused and the running one stays. Lamp is
// the component the scenes use; its reflect table ties JSON keys to numbers, text, a vector, lists
// and references. The fixture registers Lamp, and its load builds a scene from text at once. Tests
// of file reading, deep nesting, templates and background loading write files to a temporary
// folder, and most register the path instead.
struct Lamp : Component {
  int level = 0;
  float brightness = 1;
  std::string label;
  Vec3 offset{0, 0, 0};
  std::vector<int> steps;
  Ref<GameObject> bulb;
  Ref<Lamp> partner;
  std::vector<Ref<GameObject>> extras;
  bool awoke = false;
  void Awake() override { awoke = true; }
  static void reflect(Reflect<Lamp>& r) {
    r.field("level", &Lamp::level)
        .field("brightness", &Lamp::brightness)
        .field("label", &Lamp::label)
        .field("offset", &Lamp::offset)
        .field("steps", &Lamp::steps)
        .field("bulb", &Lamp::bulb)
        .field("partner", &Lamp::partner)
        .field("extras", &Lamp::extras);
  }
};

struct ContentFixture : ::testing::Test {
  // Must stay above world, which is built from it: members are constructed in the order of
  // declaration and destroyed in reverse.
  ManualClock clock;
  World world{clock};
  // The name given here is what "type" in a scene is matched against, so it has to be registered
  // before a scene is loaded.
  void SetUp() override { world.registry().add<Lamp>("Lamp"); }
  bool load(const std::string& name, const std::string& text) {
    // The builder is kept and run later, so it holds its own copies of text and name. The name
    // with ".json" added stands in for a file name in messages, as in "Broken.json: object 'A'".
    // Registering a name again puts the new builder in place of the old, which the broken cases
    // rely on.
    world.scenes().registerScene(name, [this, text, name](Scene& s) { buildScene(Json::parse(text), s, world, name + ".json"); });
    return world.scenes().loadNow(name);
  }
};

TEST_F(ContentFixture, BuildsObjectsFieldsAndReferences) {
  ASSERT_TRUE(load("Good", R"({"objects": [
    {"name": "Room", "tag": "Scripts", "position": [1, 2, 3], "children": [
      {"name": "Bulb", "active": false},
      {"name": "Main", "components": [{"type": "Lamp", "level": 3, "brightness": 0.5, "label": "hall",
        "offset": [0, 1, 0], "steps": [1, 2], "bulb": "Room/Bulb", "partner": "Other", "extras": ["Room/Bulb", null]}]}
    ]},
    {"name": "Other", "components": [{"type": "Lamp"}]}
  ]})"));
  GameObject* main = world.find("Room/Main");
  ASSERT_NE(main, nullptr);
  Lamp* lamp = main->getComponent<Lamp>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->level, 3);
  EXPECT_FLOAT_EQ(lamp->brightness, 0.5f);
  EXPECT_EQ(lamp->label, "hall");
  EXPECT_EQ(lamp->steps, (std::vector<int>{1, 2}));
  // Bulb is inactive, and the second argument lets find return inactive objects too. The reference
  // in the file reached it without any such mark.
  EXPECT_EQ(lamp->bulb, world.find("Room/Bulb", true));
  // The field is a Ref to a Lamp, so the path "Other" leads to the component on that object and
  // not to the object itself.
  EXPECT_EQ(lamp->partner, world.find("Other")->getComponent<Lamp>());
  ASSERT_EQ(lamp->extras.size(), 2u);
  // A null in a list of references keeps its place as an empty entry; it is not dropped.
  EXPECT_EQ(lamp->extras[1], nullptr);
  EXPECT_TRUE(lamp->awoke);
  EXPECT_EQ(world.findWithTag("Scripts"), world.find("Room"));
  // Main has no position of its own, so its world position is that of its parent Room.
  EXPECT_EQ(main->transform().position(), Vec3(1, 2, 3));
  EXPECT_FALSE(world.find("Room/Bulb", true)->activeInHierarchy());
}

// An object's and a component's keys are read in one pass in their sorted
// order; each must land whatever sorts before and after it.
TEST_F(ContentFixture, EveryKeyOfAnObjectAndAComponentIsRead) {
  ASSERT_TRUE(load("AllKeys", R"({"objects": [
    {"active": false, "children": [{"name": "Child"}], "name": "Box", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2], "tag": "Crate", "components": [{"brightness": 0.25, "bulb": "Box/Child", "enabled": false,
     "extras": [], "label": "x", "level": 2, "offset": [0, 0, 1], "partner": null, "steps": [3], "type": "Lamp"}]}
  ]})"));
  GameObject* box = world.find("Box", true);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(box->tag(), "Crate");
  EXPECT_EQ(box->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(box->transform().localScale(), Vec3(2, 2, 2));
  // The file gives degrees and glm works in radians, so 90 is compared as about 1.5708, with a
  // tolerance for rounding in the quaternion.
  EXPECT_NEAR(glm::angle(box->transform().localRotation()), glm::radians(90.0f), 1e-4f);
  ASSERT_EQ(box->childCount(), 1u);
  Lamp* lamp = box->getComponent<Lamp>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_FALSE(lamp->enabled());
  EXPECT_FLOAT_EQ(lamp->brightness, 0.25f);
  // The path leads into an inactive tree and to a child of the referring object itself, and still
  // resolves.
  EXPECT_EQ(lamp->bulb, &box->child(0));
  EXPECT_EQ(lamp->label, "x");
  EXPECT_EQ(lamp->level, 2);
  EXPECT_EQ(lamp->offset, Vec3(0, 0, 1));
  EXPECT_EQ(lamp->steps, (std::vector<int>{3}));
}

// References to roots made before the referring object are resolved while
// the file loads, the others after it: both must find what the whole file
// says, roots sharing a name tried in file order.
TEST_F(ContentFixture, ReferencesBackwardAndForwardFindTheFirstMatchInFileOrder) {
  ASSERT_TRUE(load("Order", R"({"objects": [
    {"name": "Shelf", "children": [{"name": "Left"}]},
    {"name": "Shelf", "children": [{"name": "Right"}, {"name": "Left"}]},
    {"name": "User", "components": [{"type": "Lamp", "bulb": "Shelf/Right", "extras": ["Shelf", "Shelf/Left", "Later", "Later/Inside"]}]},
    {"name": "Later", "children": [{"name": "Inside"}]}
  ]})"));
  const Scene& scene = world.activeScene();
  // Both roots are called "Shelf", so they are taken by index, which follows the order in the
  // file; a search by name could not tell them apart.
  GameObject& first = scene.root(0);
  GameObject& second = scene.root(1);
  Lamp* lamp = world.find("User")->getComponent<Lamp>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->bulb, second.find("Right"));  // the first shelf has no Right
  ASSERT_EQ(lamp->extras.size(), 4u);
  EXPECT_EQ(lamp->extras[0], &first);
  // Both shelves have a Left, and the one in the earlier root wins. "Shelf/Right" above shows that
  // the search goes on to the second root when the first has no match.
  EXPECT_EQ(lamp->extras[1], first.find("Left"));
  // Later stands behind User in the file, so this reference and the next are the forward ones.
  EXPECT_EQ(lamp->extras[2], world.find("Later"));
  EXPECT_EQ(lamp->extras[3], world.find("Later/Inside"));
}

// One scene that must be refused. The objects member holds just the list; the test wraps it into a
// whole file.
struct BrokenCase {
  const char* what;
  const char* objects;
  const char* message;  // the part of the error that must be there
};

// Each list has a root named A, which the test relies on when it looks for leftovers. Messages
// give the path from the root, so a fault in child B of A is reported at 'A/B'.
const BrokenCase kBroken[] = {
    {"unknown component", R"([{"name": "A", "components": [{"type": "Lampp"}]}])", "Broken.json: object 'A': unknown component type 'Lampp'"},
    {"unknown field", R"([{"name": "A", "components": [{"type": "Lamp", "levle": 1}]}])", "object 'A', component 'Lamp', field 'levle': unknown field"},
    {"wrong value type", R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Lamp", "level": "three"}]}]}])",
     "object 'A/B', component 'Lamp', field 'level': expected an integer"},
    {"dangling reference", R"([{"name": "A", "components": [{"type": "Lamp", "bulb": "A/Nope"}]}])",
     "object 'A', component 'Lamp', field 'bulb': no object at 'A/Nope'"},
    {"reference to an object without the component", R"([{"name": "A", "components": [{"type": "Lamp", "partner": "B"}]}, {"name": "B"}])",
     "field 'partner': object 'B' has no component"},
    {"unknown object key", R"([{"name": "A", "colour": 1}])", "object 'A': unknown key 'colour'"},
    // Keys are matched in their sorted order: unknown ones before, between and after the known ones.
    {"unknown field sorting first", R"([{"name": "A", "components": [{"type": "Lamp", "aim": 1, "level": 1}]}])", "component 'Lamp', field 'aim': unknown field"},
    {"unknown field between known ones", R"([{"name": "A", "components": [{"type": "Lamp", "enabled": true, "extra": 1, "level": 1}]}])",
     "component 'Lamp', field 'extra': unknown field"},
    {"unknown field sorting last", R"([{"name": "A", "components": [{"type": "Lamp", "level": 1, "zoom": 1}]}])", "component 'Lamp', field 'zoom': unknown field"},
    {"unknown object key sorting last", R"([{"name": "A", "position": [1, 2, 3], "zone": 1}])", "object 'A': unknown key 'zone'"},
    {"vector of the wrong size", R"([{"name": "A", "position": [1, 2]}])", "field 'position': expected a list of 3 numbers"},
};

TEST_F(ContentFixture, BrokenFilesFailWholeNamingFileObjectAndField) {
  ASSERT_TRUE(load("Start", R"({"objects": [{"name": "Keep", "components": [{"type": "Lamp"}]}]})"));
  for (const auto& c : kBroken) {
    // The world is shared by all cases, so without clearing, a message from an earlier case could
    // satisfy the check.
    world.log().clear();
    std::string text = std::string(R"({"objects": )") + c.objects + "}";
    EXPECT_FALSE(load("Broken", text)) << c.what;
    // The last log line is printed to help with a failure; back() on an empty list is undefined,
    // hence the test for empty.
    EXPECT_TRUE(world.log().contains(c.message)) << c.what << "\nlog: " << (world.log().lines().empty() ? "" : world.log().lines().back().text);
    // The running scene is untouched and nothing of the broken one runs.
    EXPECT_EQ(world.scenes().activeSceneName(), "Start") << c.what;
    EXPECT_NE(world.find("Keep"), nullptr) << c.what;
    // The search includes inactive objects, so a half-built A that was merely never activated
    // would be found as well.
    EXPECT_EQ(world.find("A", true), nullptr) << c.what;
  }
}

// Writes the text under the shared temporary folder and returns the full path. A name such as
// "folder/inside.json" gets its subfolder made first. An existing file is overwritten.
std::string writeFile(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / "kx_content_test";
  std::filesystem::create_directories(dir / std::filesystem::path(name).parent_path());
  auto file = (dir / name).string();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST_F(ContentFixture, MalformedJsonFileIsReportedWithItsPath) {
  // The first text breaks off in the middle of an object; the second is well formed but holds a
  // number out of range. Both must give the same kind of message.
  const char* const texts[] = {
      R"({"objects": [ {"name": )",
      R"({"objects": [ {"name": "A", "position": [1e400, 0, 0]} ]})",  // parses as a number too big for a double
  };
  for (const char* text : texts) {
    world.log().clear();
    auto file = writeFile("bad.json", text);
    world.scenes().registerScene("Bad", file);
    EXPECT_FALSE(world.scenes().loadNow("Bad")) << text;
    EXPECT_TRUE(world.log().contains(file + ": not valid JSON")) << text;
  }
}

TEST_F(ContentFixture, SceneFilesThatCannotBeReadAreReportedWithTheirPath) {
  // The file inside is written only so that the folder exists; the folder's own path is then used
  // as a scene file below.
  const std::string folder = std::filesystem::path(writeFile("folder/inside.json", "{}")).parent_path().string();
  // On Linux a directory can be opened for reading and fails only when read, so the folder case
  // needs more than a check that the open succeeded.
  const struct {
    std::string file, message;
  } cases[] = {
      {folder + "/missing.json", "cannot open the file"},
      {folder, "cannot open the file"},
      {writeFile("empty.json", ""), "not valid JSON"},
  };
  for (const auto& c : cases) {
    world.log().clear();
    world.scenes().registerScene("Unreadable", c.file);
    EXPECT_FALSE(world.scenes().loadNow("Unreadable")) << c.file;
    EXPECT_TRUE(world.log().contains(c.file + ": " + c.message)) << c.file;
  }
}

// The whole text is read, however long: here a scene of some megabytes.
TEST_F(ContentFixture, ALongSceneFileIsReadToItsEnd) {
  std::string text = R"({"objects": [)";
  // Each filler is 43 bytes, so 40000 of them make about 1.7 MB. The comma at the end of each is
  // valid because "Last" follows.
  for (int i = 0; i < 40000; ++i) text += R"({"name": "Filler", "position": [1, 2, 3]}, )";
  text += R"({"name": "Last"}]})";
  world.scenes().registerScene("Long", writeFile("long.json", text));
  ASSERT_TRUE(world.scenes().loadNow("Long"));
  EXPECT_NE(world.find("Last"), nullptr);
}

// `levels` objects, each the only child of the one before; `name` is given
// to each when not empty.
std::string nestedObjects(int levels, const std::string& name = "A") {
  // With two levels and the name A the result is {"name": "A", "children": [{"name": "A",
  // "children": []}]}: the innermost object has an empty list, and each "]}" closes one level.
  std::string open = name.empty() ? R"({"children": [)" : R"({"name": ")" + name + R"(", "children": [)";
  std::string s;
  s.reserve(static_cast<size_t>(levels) * (open.size() + 2));
  for (int i = 0; i < levels; ++i) s += open;
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

// Three levels give "[[[]]]".
std::string nestedArrays(int levels) { return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']'); }

// Gives the path of the object at that depth, counting the root as level 1: pathOf(3) is "A/A/A".
std::string pathOf(int levels, const std::string& name = "A") {
  std::string p = name;
  for (int i = 1; i < levels; ++i) p += "/" + name;
  return p;
}

// 64 is the last depth accepted; the next test starts with 65, so the two pin the limit from both
// sides.
TEST_F(ContentFixture, NestingUpToTheLimitLoads) {
  ASSERT_TRUE(load("Deep", R"({"objects": [)" + nestedObjects(64) + "]}"));
  EXPECT_NE(world.find(pathOf(64)), nullptr);
}

// A file nested thousands of levels deep (a mistake or a hostile file) is
// reported like any broken file: read, refused, and thrown away without
// running out of stack anywhere on the way.
TEST_F(ContentFixture, DeeplyNestedFilesFailWithTheObjectPath) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  // The path in the message has 64 names even for deeper files: it stops at the last object
  // allowed, the one whose children would go too deep.
  const std::string tooDeep = ": object '" + pathOf(64) + "': objects are nested more than 64 levels deep";
  // Objects without a name appear in paths as "GameObject". Field values have their own limit of
  // 32 levels, while a list in "tag" or under an unknown key is refused for being there at all,
  // whatever its depth.
  const Case cases[] = {
      {"one level past the limit", R"({"objects": [)" + nestedObjects(65) + "]}", tooDeep},
      {"twenty thousand levels", R"({"objects": [)" + nestedObjects(20000, "") + "]}",
       ": object '" + pathOf(64, "GameObject") + "': objects are nested more than 64 levels deep"},
      {"deep lists in an object key", R"({"objects": [{"name": "A", "tag": )" + nestedArrays(20000) + "}]}", ": object 'A': 'tag' must be a text"},
      {"deep lists in a field", R"({"objects": [{"name": "A", "components": [{"type": "Lamp", "steps": )" + nestedArrays(20000) + "}]}]}",
       ": object 'A', component 'Lamp', field 'steps': the value is nested more than 32 levels deep"},
      {"deep lists in a reference field", R"({"objects": [{"name": "A", "components": [{"type": "Lamp", "bulb": )" + nestedArrays(200000) + "}]}]}",
       ": object 'A', component 'Lamp', field 'bulb': the value is nested more than 32 levels deep"},
      {"deep lists in a key nobody reads", R"({"objects": [{"name": "A", "note": )" + nestedArrays(20000) + "}]}", ": object 'A': unknown key 'note'"},
  };
  ASSERT_TRUE(load("Start", R"({"objects": [{"name": "Keep"}]})"));
  for (const auto& c : cases) {
    world.log().clear();
    // Each case overwrites the same file, so the path at the start of the message stays the same
    // and only the rest differs.
    auto file = writeFile("deep.json", c.text);
    world.scenes().registerScene("DeepFile", file);
    EXPECT_FALSE(world.scenes().loadNow("DeepFile")) << c.what;
    EXPECT_TRUE(world.log().contains(file + c.message)) << c.what << "\nlog: " << (world.log().lines().empty() ? "" : world.log().lines().back().text);
    EXPECT_EQ(world.scenes().activeSceneName(), "Start") << c.what;
    EXPECT_NE(world.find("Keep"), nullptr) << c.what;
  }
}

// The limit holds for the whole tree, templates included: a template is as
// deep as its own tree, counted from where it is placed.
TEST_F(ContentFixture, TemplatesCountTowardsTheNestingLimit) {
  auto dir = std::filesystem::temp_directory_path() / "kx_content_test";
  // The template root is the folder writeFile uses, so "@nest/deep" stands for nest/deep.json in
  // it.
  world.templates().setRoot(dir.string());
  auto deepFile = writeFile("nest/deep.json", R"({"object": )" + nestedObjects(20000) + "}");
  writeFile("nest/forty.json", R"({"object": )" + nestedObjects(40) + "}");

  EXPECT_FALSE(load("UsesDeep", R"({"objects": [{"name": "Car", "template": "@nest/deep"}]})"));
  // This tree is too deep by itself, so the message names the template's file and a path inside
  // it, without Car.
  EXPECT_TRUE(world.log().contains(deepFile + ": object '" + pathOf(64) + "': objects are nested more than 64 levels deep"));

  // Forty levels fit at the top, but not under thirty objects.
  ASSERT_TRUE(load("Fits", R"({"objects": [{"name": "Car", "template": "@nest/forty"}]})"));
  // The placed object takes the place of the template's root under the name Car, so of the forty
  // levels 39 remain below it.
  EXPECT_NE(world.find("Car/" + pathOf(39)), nullptr);
  std::string placed = R"({"name": "Car", "template": "@nest/forty"})";
  // Each round wraps the scene in one more parent, so Car ends up under thirty objects: 30 + 40 =
  // 70 levels, over the limit of 64.
  for (int i = 0; i < 30; ++i) placed = R"({"name": "A", "children": [)" + placed + "]}";
  world.log().clear();
  EXPECT_FALSE(load("TooDeep", R"({"objects": [)" + placed + "]}"));
  // Here the template is fine alone and only its place is at fault, so the message names the scene
  // file and the object that uses the template.
  EXPECT_TRUE(world.log().contains("TooDeep.json: object '" + pathOf(30) + "/Car': template 'nest/forty' puts objects more than 64 levels deep"));
}

// A scene file of `count` objects "O0", "O1", ..., each with a Lamp of its
// number as level and `moreLamp` (more of the Lamp's fields) besides.
std::string writeLampMap(const std::string& name, int count, const std::string& moreLamp = "") {
  // The text of moreLamp goes in right behind the level number, so it has to begin with a comma.
  // The stream closes as the function returns, so the caller gets the path of a finished file.
  auto dir = std::filesystem::temp_directory_path() / "kx_content_test";
  std::filesystem::create_directories(dir);
  auto file = (dir / (name + ".json")).string();
  std::ofstream out(file);
  out << R"({"objects": [)";
  for (int i = 0; i < count; ++i)
    out << (i ? "," : "") << R"({"name": "O)" << i << R"(", "components": [{"type": "Lamp", "level": )" << i << moreLamp << "}]}";
  out << "]}";
  return file;
}

TEST_F(ContentFixture, BackgroundLoadReportsProgressAndHoldsActivation) {
  world.scenes().registerScene("Map", writeLampMap("map", 2000));
  auto op = world.scenes().LoadSceneAsync("Map");
  // Has to be set before frames are run, or the scene could become active as soon as it is ready.
  op->allowSceneActivation = false;
  float last = 0;
  // The short sleep gives the background work time between frames, and the cap of 500 rounds ends
  // the test if progress stalls.
  for (int i = 0; i < 500 && op->progress() < 0.9f; ++i) {
    world.runFrames(1);
    EXPECT_GE(op->progress(), last);
    last = op->progress();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // More frames must change nothing: with activation held, a finished load waits at 0.9 and is not
  // done.
  world.runFrames(3);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(world.scenes().activeSceneName(), "Map");
  op->allowSceneActivation = true;
  world.runFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world.scenes().activeSceneName(), "Map");
  // The last of the 2000 objects carries its own number, which shows that the whole map was built
  // with its fields.
  EXPECT_EQ(world.find("O1999")->getComponent<Lamp>()->level, 1999);
}

// The bar must keep moving while a big map is parsed, not sit at the end of
// reading and jump when the parse is done.
TEST_F(ContentFixture, BackgroundLoadProgressRisesWhileTheFileIsParsed) {
  // The extra fields make each object costlier to parse, so the parse lasts long enough to be
  // watched.
  const std::string file = writeLampMap("big_map", 20000, R"(, "steps": [1, 2, 3, 4, 5, 6, 7, 8], "offset": [0.5, 1.5, 2.5])");
  world.scenes().registerScene("BigMap", file);
  float highestBeforeReady = 0;
  // A poller held off the processor for the whole end of a parse would see
  // nothing in between: a few tries.
  for (int attempt = 0; attempt < 3 && highestBeforeReady <= 0.85f; ++attempt) {
    auto op = world.scenes().LoadSceneAsync("BigMap");
    op->allowSceneActivation = false;
    float last = 0;
    // No frames are run in this loop, so the progress seen here is moved by the background work
    // alone.
    for (float p = op->progress(); p < 0.9f; p = op->progress()) {
      ASSERT_GE(p, last);
      last = p;
    }
    // The loop ends before 0.9 is stored, so last is the highest value seen while the load was
    // still under way. The test asks for one above 0.85, close to the end of the parse.
    highestBeforeReady = std::max(highestBeforeReady, last);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // Lets background reading finish before the next try starts or the file is removed.
    world.scenes().waitForBackgroundReads(10);
  }
  EXPECT_GT(highestBeforeReady, 0.85f);
  std::filesystem::remove(file);
}

}  // namespace
