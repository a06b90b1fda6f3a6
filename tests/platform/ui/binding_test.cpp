// Scene calls on buttons and sliders: loading, calling, copying, and the
// errors a broken scene gets.

#include <gtest/gtest.h>

#include <string>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/scene.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "support/service_world.h"
#include "recorder.h"

using platform::Button;
using platform::GameObject;
using platform::Slider;
using platform::Text;
using ui_test::Recorder;

namespace {

// Checks that calls written in scene JSON reach the object or component they name with the right
// argument, and that malformed calls stop the scene from building. The working cases load a scene
// into the fixture's world, click a button or move a slider, then read what the Recorder on
// "Scripts" stored, what the log says or which objects are active. The failing cases hand the JSON
// straight to buildScene with a Scene of their own, so the ContentError it throws can be examined.
// A scene can name Recorder only because the fixture registers it before any test body runs.
class BindingTest : public ::testing::Test {
 protected:
  // `t` is declared further down but is already built when this body runs, since members are
  // constructed before the constructor body.
  BindingTest() { ui_test::registerRecorder(t.world); }

  // A garage-like scene: a buy button whose calls are `onClick`, a panel,
  // a progress slider, and the scripts object (after the canvas, so every
  // reference to it points forward in the file).
  static std::string shopScene(const std::string& onClick) {
    // `onClick` is pasted in as raw JSON, not as a quoted string, so it has to be a complete JSON
    // value. "[]" gives a button without calls, and a bare object is still valid JSON but not a
    // list of calls.
    return R"({"objects": [
      {"name": "Canvas", "children": [
        {"name": "Buy", "components": [{"type": "Button", "onClick": )" +
           onClick + R"(}]},
        {"name": "Panel"},
        {"name": "Progress", "components": [{"type": "Slider", "maxValue": 2, "onValueChanged": [
          {"target": "Scripts", "component": "Recorder", "op": "SetRate"}]}]}
      ]},
      {"name": "Scripts", "components": [{"type": "Recorder"}]}
    ]})";
  }

  // Both helpers look the component up afresh on each use and dereference the result unchecked, so
  // call them only after a successful load and while the object and its component still exist.
  Button& button() { return *t.world.find("Canvas/Buy")->getComponent<Button>(); }
  Recorder& recorder() { return *t.world.find("Scripts")->getComponent<Recorder>(); }

  // GoogleTest builds a new fixture for each test, so no objects, log lines or recorder counts
  // carry over between tests.
  testing_support::ServiceWorld t;
};

TEST_F(BindingTest, ClickCallsEachOperationWithItsArgument) {
  // The two path arguments resolve differently: Pick receives the object at the path, while
  // UseSlider receives the Slider component on it. SetRate is given the integer 3 and stores it as
  // a float.
  ASSERT_TRUE(t.loadSceneText("shop", shopScene(R"([
    {"target": "Scripts", "component": "Recorder", "op": "SetCount", "arg": 15000},
    {"target": "Scripts", "component": "Recorder", "op": "SetName", "arg": "sedan"},
    {"target": "Scripts", "component": "Recorder", "op": "SetRate", "arg": 3},
    {"target": "Scripts", "component": "Recorder", "op": "SetFlag", "arg": true},
    {"target": "Scripts", "component": "Recorder", "op": "Pick", "arg": "Canvas/Panel"},
    {"target": "Scripts", "component": "Recorder", "op": "UseSlider", "arg": "Canvas/Progress"},
    {"target": "Scripts", "component": "Recorder", "op": "Poke"},
    {"target": "Canvas/Panel", "component": "GameObject", "op": "SetActive", "arg": false}
  ])")));

  EXPECT_TRUE(button().click());

  Recorder& r = recorder();
  EXPECT_EQ(r.count, 15000);
  EXPECT_EQ(r.name, "sedan");
  EXPECT_FLOAT_EQ(r.rate, 3.0f);
  EXPECT_TRUE(r.flag);
  // The last call has just switched the panel off, hence the extra `true` in this lookup.
  GameObject* panel = t.world.find("Canvas/Panel", true);
  EXPECT_EQ(r.picked, panel);
  EXPECT_EQ(r.slider, t.world.find("Canvas/Progress")->getComponent<Slider>());
  EXPECT_EQ(r.pokes, 1);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(BindingTest, SliderPassesItsNewValueToCallsWithoutArgument) {
  ASSERT_TRUE(t.loadSceneText("shop", shopScene("[]")));
  Slider& s = *t.world.find("Canvas/Progress")->getComponent<Slider>();
  // The slider's scene call has no "arg", so the new value becomes SetRate's argument. 1.5 lies
  // below the maximum of 2 and arrives unchanged.
  s.setValue(1.5f);
  EXPECT_FLOAT_EQ(recorder().rate, 1.5f);
  s.setValue(7);  // clamped to the maximum, 2, before anyone hears of it
  EXPECT_FLOAT_EQ(recorder().rate, 2.0f);
}

TEST_F(BindingTest, FailingOperationIsLoggedAndTheOtherCallsStillRun) {
  ASSERT_TRUE(t.loadSceneText("shop", shopScene(R"([
    {"target": "Scripts", "component": "Recorder", "op": "Fail"},
    {"target": "Scripts", "component": "Recorder", "op": "Poke"}
  ])")));
  // A failing call does not change the result of click(). Poke is listed after Fail, so one poke
  // proves the list was not cut short.
  EXPECT_TRUE(button().click());
  EXPECT_EQ(recorder().pokes, 1);
  EXPECT_TRUE(t.log().contains("the shop is closed"));
}

TEST_F(BindingTest, CallToDestroyedTargetIsSkipped) {
  ASSERT_TRUE(t.loadSceneText("shop", shopScene(R"([
    {"target": "Scripts", "component": "Recorder", "op": "Poke"},
    {"target": "Canvas/Panel", "component": "GameObject", "op": "SetActive", "arg": false}
  ])")));
  t.world.destroy(t.world.find("Scripts"));
  t.frames(1);

  EXPECT_TRUE(button().click());  // the button itself still works
  EXPECT_TRUE(t.log().contains("no longer exists"));
  // The recorder is gone along with its object, so the panel going inactive is the evidence that
  // the second call ran.
  EXPECT_FALSE(t.world.find("Canvas/Panel", true)->activeSelf());
}

TEST_F(BindingTest, CallToADestroyedComponentIsSkippedWhileItsObjectStays) {
  ASSERT_TRUE(t.loadSceneText("shop", shopScene(R"([
    {"target": "Scripts", "component": "Recorder", "op": "Poke"},
    {"target": "Canvas/Panel", "component": "GameObject", "op": "SetActive", "arg": false}
  ])")));
  // Only the component goes; "Scripts" stays in the scene, and the log line expected below
  // therefore speaks of a removed component.
  t.world.destroy(&recorder());
  t.frames(1);

  EXPECT_TRUE(button().click());
  EXPECT_TRUE(t.log().contains("Recorder.Poke was skipped: its component was removed"));
  EXPECT_FALSE(t.world.find("Canvas/Panel", true)->activeSelf());
}

// A copy of a shop item (as made from a template) calls into its own copy;
// calls to objects outside the copied tree keep their target; listeners
// added in code stay with the original.
TEST_F(BindingTest, CopyOfButtonCallsIntoTheCopy) {
  // This scene refers to Item/Label twice, once as a call's target and once as an argument to a
  // call on an outside object. Both references have to be redirected in the copy.
  ASSERT_TRUE(t.loadSceneText("shop", R"({"objects": [
    {"name": "Item", "children": [
      {"name": "Label", "components": [{"type": "Text", "text": "15000"}]},
      {"name": "Buy", "components": [{"type": "Button", "onClick": [
        {"target": "Item/Label", "component": "Text", "op": "SetText", "arg": "sold"},
        {"target": "Scripts", "component": "Recorder", "op": "Pick", "arg": "Item/Label"},
        {"target": "Scripts", "component": "Recorder", "op": "Poke"}]}]}]},
    {"name": "Scripts", "components": [{"type": "Recorder"}]}
  ]})"));
  GameObject& original = *t.world.find("Item");
  int originalListener = 0;
  // Added before the copy is made; otherwise the zero count at the end would prove nothing.
  original.find("Buy")->getComponent<Button>()->onClick.addListener([&] { ++originalListener; });

  GameObject& copy = t.world.instantiate(original);
  ASSERT_TRUE(copy.find("Buy")->getComponent<Button>()->click());

  EXPECT_EQ(copy.find("Label")->getComponent<Text>()->text, "sold");
  EXPECT_EQ(original.find("Label")->getComponent<Text>()->text, "15000");
  // The target, Scripts, is outside the copied tree and stays the same, yet the argument now
  // points at the copy's label.
  EXPECT_EQ(recorder().picked, copy.find("Label"));
  EXPECT_EQ(recorder().pokes, 1);
  EXPECT_EQ(originalListener, 0);
}

// Broken calls fail the whole scene file with a message naming the object,
// the component, the field and what is wrong.
struct BrokenCall {
  // Used as the test name suffix, so it must be unique in the table and hold only letters, digits
  // and underscores.
  const char* what;
  std::string onClick;
  // A fragment to be found anywhere in the error text, not the whole message.
  std::string message;
};

class BrokenBindingTest : public BindingTest, public ::testing::WithParamInterface<BrokenCall> {};

TEST_P(BrokenBindingTest, FailsTheSceneNamingTheField) {
  const BrokenCall& c = GetParam();
  // Declared outside the try block so that its root count can still be checked after the
  // exception.
  platform::Scene scene(&t.world, "shop", -1);
  try {
    platform::buildScene(platform::Json::parse(shopScene(c.onClick)), scene, t.world, "shop.json");
    // Reached only if buildScene returns normally. An exception of another type is not caught here
    // and fails the test too.
    FAIL() << "the scene loaded";
  } catch (const platform::ContentError& e) {
    const std::string msg = e.what();
    // This prefix is the same for every case because each broken call sits in the Buy button's
    // onClick list.
    EXPECT_NE(msg.find("shop.json: object 'Canvas/Buy', component 'Button', field 'onClick'"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
  }
  // A failed build must leave no root objects behind, even though the fault lies in a nested
  // child.
  EXPECT_EQ(scene.rootCount(), 0u);
}

// The start of a call object without its braces. It ends in a comma, so another key must follow:
// "[{" + kScripts + "\"op\": \"Poke\"}]" makes a full list.
const std::string kScripts = R"("target": "Scripts", "component": "Recorder", )";

// Each row breaks one thing. Calls are numbered from 1, so a valid Poke followed by the unknown
// Nope must be reported as "call 2". 2.5 is refused for not being an integer, while 10000000000 is
// one but is out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBindingTest,
    ::testing::Values(
        BrokenCall{"UnknownType", R"([{"target": "Scripts", "component": "Shopkeeper", "op": "Poke"}])",
                   "call 1: unknown component type 'Shopkeeper'"},
        BrokenCall{"UnknownOp", "[{" + kScripts + R"("op": "Explode"}])", "'Recorder' has no operation 'Explode'"},
        BrokenCall{"UnknownObjectOp", R"([{"target": "Scripts", "component": "GameObject", "op": "Explode"}])",
                   "objects have no operation 'Explode'"},
        BrokenCall{"TextForInteger", "[{" + kScripts + R"("op": "SetCount", "arg": "many"}])", "'SetCount' takes an integer, got string"},
        BrokenCall{"FractionForInteger", "[{" + kScripts + R"("op": "SetCount", "arg": 2.5}])", "'SetCount' takes an integer"},
        BrokenCall{"IntegerOutOfRange", "[{" + kScripts + R"("op": "SetCount", "arg": 10000000000}])", "out of range"},
        BrokenCall{"NumberForText", "[{" + kScripts + R"("op": "SetName", "arg": 5}])", "'SetName' takes a text"},
        BrokenCall{"NumberForBool", "[{" + kScripts + R"("op": "SetFlag", "arg": 1}])", "'SetFlag' takes true or false"},
        BrokenCall{"NumberForObject", "[{" + kScripts + R"("op": "Pick", "arg": 3}])", "'Pick' takes a path to an object"},
        BrokenCall{"MissingArgument", "[{" + kScripts + R"("op": "SetCount"}])", "'SetCount' needs an \"arg\" (an integer)"},
        BrokenCall{"ArgumentForNoArgumentOp", "[{" + kScripts + R"("op": "Poke", "arg": 1}])", "'Poke' takes no argument"},
        BrokenCall{"DanglingTarget", R"([{"target": "Canvas/Shelf", "component": "Recorder", "op": "Poke"}])",
                   "no object at 'Canvas/Shelf'"},
        BrokenCall{"DanglingObjectArgument", "[{" + kScripts + R"("op": "Pick", "arg": "Canvas/Shelf"}])", "no object at 'Canvas/Shelf'"},
        BrokenCall{"TargetWithoutComponent", R"([{"target": "Canvas/Panel", "component": "Recorder", "op": "Poke"}])",
                   "object 'Canvas/Panel' has no component 'Recorder'"},
        BrokenCall{"TemplateTarget", R"([{"target": "@cars/sedan", "component": "Recorder", "op": "Poke"}])",
                   "a call cannot target a template"},
        BrokenCall{"UnknownKey", "[{" + kScripts + R"("op": "Poke", "args": 1}])", "unknown key 'args'"},
        BrokenCall{"MissingTarget", R"([{"component": "Recorder", "op": "Poke"}])", "'target' must be a non-empty text"},
        BrokenCall{"SecondCallNumbered", "[{" + kScripts + R"("op": "Poke"}, {)" + kScripts + R"("op": "Nope"}])",
                   "call 2: 'Recorder' has no operation 'Nope'"},
        BrokenCall{"NotAList", "{" + kScripts + R"("op": "Poke"})", "expected a list of calls"}),
    [](const ::testing::TestParamInfo<BrokenCall>& p) { return std::string(p.param.what); });

// A slider's value only reaches calls whose operation takes a number.
TEST_F(BindingTest, SliderCallWithoutArgumentMustTakeANumber) {
  platform::Scene scene(&t.world, "bars", -1);
  const char* text = R"({"objects": [
    {"name": "Bar", "components": [{"type": "Slider", "onValueChanged": [
      {"target": "Scripts", "component": "Recorder", "op": "SetName"}]}]},
    {"name": "Scripts", "components": [{"type": "Recorder"}]}]})";
  // SetName takes a text, but without an "arg" it would be handed the slider's number. The
  // mismatch is caught while building, before the slider ever moves.
  EXPECT_THROW(platform::buildScene(platform::Json::parse(text), scene, t.world, "bars.json"), platform::ContentError);
}

}  // namespace
