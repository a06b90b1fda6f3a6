// Numbers and plain data read from content: a value that does not fit its
// field is an error naming the field, never a silently wrapped number.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

using namespace platform;

namespace {

// Feeds JSON values to component fields and checks that each either loads exactly or fails with an
// error naming the field. Wheel is plain data that lists its own fields, and Gauge is a component
// that lists its fields with their allowed ranges, including a vector of Wheels. The fixture
// splices a fragment of settings into a fixed scene text, loads it into its world and returns an
// empty string or the last log line. The tests compare that string, then read the loaded Gauge
// back through the world. One more test copies the loaded object and follows a reference held
// inside the plain data.
struct Wheel {
  std::string name;
  int price = 0;
  Ref<GameObject> model;
  float grip = 1;
  static void fields(Fields<Wheel>& f) {
    f.field("name", &Wheel::name).field("price", &Wheel::price).field("model", &Wheel::model).field("grip", &Wheel::grip, above(0));
  }
};

struct Gauge : Component {
  int count = 0;
  int16_t small = 0;
  uint32_t level = 0;
  float scale = 1;
  bool on = false;
  std::vector<Wheel> wheels;
  // With the values that make sense for them.
  float torque = 0;
  float volume = 1;
  int slots = 1;
  std::vector<float> delays;
  // atLeast and between include their edges and above does not: 0 passes for torque and volume but
  // fails for slots. On a vector the range is judged per element, so [1, 2, -3] fails on the -3.
  static void reflect(Reflect<Gauge>& r) {
    r.field("count", &Gauge::count)
        .field("small", &Gauge::small)
        .field("level", &Gauge::level)
        .field("scale", &Gauge::scale)
        .field("on", &Gauge::on)
        .field("wheels", &Gauge::wheels)
        .field("torque", &Gauge::torque, atLeast(0))
        .field("volume", &Gauge::volume, between(0, 1))
        .field("slots", &Gauge::slots, above(0))
        .field("delays", &Gauge::delays, atLeast(0));
  }
};

struct FieldValues : ::testing::Test {
  ManualClock clock;
  World world{clock};
  void SetUp() override { world.registry().add<Gauge>(); }
  // Loads one Gauge with the given settings; the log line of a failure.
  std::string load(const std::string& settings) {
    // The settings land after the "type" entry, so they must be bare members without outer braces.
    // "Rim" is a second object for references to name.
    const std::string text = R"({"objects": [{"name": "Dial", "components": [{"type": "Gauge", )" + settings + "}]}, {\"name\": \"Rim\"}]}";
    // A failure is read from the last log line, so lines of an earlier load must be gone first.
    world.log().clear();
    // The text is captured by value because the builder is stored in the registry beyond this
    // local variable.
    world.scenes().registerScene("Dial", [this, text](Scene& s) { buildScene(Json::parse(text), s, world, "dial.json"); });
    // An empty result means success. A failure that logged nothing still returns a non-empty text,
    // so it cannot pass for a load that worked.
    if (world.scenes().loadNow("Dial")) return "";
    auto lines = world.log().lines();
    return lines.empty() ? "failed without a word" : lines.back().text;
  }
  // Valid only after a load that succeeded: neither the object nor the component is checked for
  // null here.
  Gauge& gauge() { return *world.find("Dial")->getComponent<Gauge>(); }
};

struct Broken {
  const char* settings;
  const char* message;  // part of the error
};

TEST_F(FieldValues, ValuesThatDoNotFitTheirFieldFailNamingTheField) {
  // The integers are picked so that a plain conversion would wrap: 4294967301 is 2^32 + 5 and
  // would become 5 in 32 bits, and 40000 would become -25536 in 16 bits.
  const Broken cases[] = {
      {R"("count": 4294967301)", "field 'count': the integer 4294967301 is out of range"},
      {R"("count": -2147483649)", "field 'count': the integer -2147483649 is out of range"},
      {R"("count": 1.5)", "field 'count': expected an integer"},
      {R"("small": 40000)", "field 'small': the integer 40000 is out of range"},
      {R"("level": -1)", "field 'level': the integer -1 is out of range"},
      {R"("scale": 1e300)", "field 'scale': the number 1e+300 is out of range"},
      {R"("on": 2)", "field 'on': expected true or false"},
      {R"("wheels": [{"name": "Sport", "price": 9999999999}])", "field 'wheels.price': the integer 9999999999 is out of range"},
      {R"("wheels": [{"name": "Sport", "colour": 1}])", "field 'wheels.colour': unknown field"},
      {R"("wheels": [7])", "must be an object of named values"},
      // The right type, but no sense for the field (a negative torque, a
      // volume of 2): refused the same way.
      {R"("torque": -0.5)", "field 'torque': the number -0.5 is out of range (must be at least 0)"},
      {R"("volume": 2)", "field 'volume': the number 2 is out of range (must be from 0 to 1)"},
      {R"("volume": -0.01)", "field 'volume': the number -0.01 is out of range (must be from 0 to 1)"},
      {R"("slots": 0)", "field 'slots': the number 0 is out of range (must be above 0)"},
      {R"("delays": [1, 2, -3])", "field 'delays': the number -3 is out of range (must be at least 0)"},
      {R"("wheels": [{"name": "Sport", "grip": 0}])", "field 'wheels.grip': the number 0 is out of range (must be above 0)"},
      {R"("torque": "strong")", "field 'torque': expected a number"},
  };
  for (const Broken& c : cases) {
    const std::string error = load(c.settings);
    EXPECT_NE(error.find("dial.json: object 'Dial', component 'Gauge', "), std::string::npos) << c.settings << "\n" << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.settings << "\n" << error;
  }
}

TEST_F(FieldValues, ValuesAtTheEdgesOfTheirRangeLoad) {
  // For a bool, 1 counts as true while the 2 of the failing cases is refused. The empty {} must
  // give a Wheel with its defaults.
  ASSERT_EQ(load(R"("count": -2147483648, "small": 32767, "level": 4294967295, "scale": -3.4e38, "on": 1,
                   "wheels": [{"name": "Sport", "price": 2147483647, "model": "Rim", "grip": 0.01}, {}],
                   "torque": 0, "volume": 1, "slots": 1, "delays": [0])"),
            "");
  EXPECT_EQ(gauge().count, INT32_MIN);
  EXPECT_EQ(gauge().small, 32767);
  EXPECT_EQ(gauge().level, UINT32_MAX);
  EXPECT_FLOAT_EQ(gauge().scale, -3.4e38f);
  EXPECT_TRUE(gauge().on);
  ASSERT_EQ(gauge().wheels.size(), 2u);
  EXPECT_EQ(gauge().wheels[0].price, INT32_MAX);
  // "Rim" comes after "Dial" in the text, so the reference has to resolve to an object listed
  // later.
  EXPECT_EQ(gauge().wheels[0].model.get(), world.find("Rim"));
  EXPECT_EQ(gauge().wheels[1].name, "");
  EXPECT_FLOAT_EQ(gauge().volume, 1);  // the edges of declared ranges too
}

TEST_F(FieldValues, ReferencesInsidePlainDataFollowACopy) {
  // The Wheel refers to the very object that owns it, so the target lies inside the tree that is
  // copied next.
  ASSERT_EQ(load(R"("wheels": [{"model": "Dial"}])"), "");
  GameObject& copy = world.instantiate(*world.find("Dial"));
  Gauge* copied = copy.getComponent<Gauge>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->wheels.size(), 1u);
  EXPECT_EQ(copied->wheels[0].model.get(), &copy) << "a reference into the copied tree points into the copy";
}

}  // namespace
