// Input actions: the asset reader refuses broken texts naming where; values
// come from keys, composites and gamepad controls; phases and callbacks run
// in their order; disabled actions read zero.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_actions.h"
#include "support/service_world.h"

using platform::ActionAssetError;
using platform::ActionContext;
using platform::ActionPhase;
using platform::InputAction;
using platform::InputActionAsset;
using platform::Key;
using platform::Vec2;

namespace {

// One map "Player": Move (Vector2) from the right stick and a WASD
// composite, Turn (Axis) from a Q/E 1DAxis, Fire (Button) on space.
std::string playerAsset(const std::string& moveMode = "2DVector", bool initialStateCheck = true) {
  // Goes into the text as a bare JSON word, not a quoted one, because the reader accepts only true
  // or false there.
  const std::string check = initialStateCheck ? "true" : "false";
  // The order of the bindings matters: a part belongs to the composite head before it. moveMode
  // becomes the path of the WASD head, so a test can pass "2DVector(mode=1)" and keep all the
  // rest.
  return R"({"name": "Test", "maps": [{"name": "Player", "id": "m1", "actions": [
      {"name": "Move", "type": "Value", "id": "a1", "expectedControlType": "Vector2", "initialStateCheck": )" + check + R"(},
      {"name": "Turn", "type": "Value", "id": "a2", "expectedControlType": "Axis", "initialStateCheck": )" + check + R"(},
      {"name": "Fire", "type": "Button", "id": "a3", "expectedControlType": "Button"}],
    "bindings": [
      {"path": "<Gamepad>/rightStick", "groups": "Gamepad", "action": "Move"},
      {"name": "WASD", "path": ")" + moveMode + R"(", "action": "Move", "isComposite": true},
      {"name": "up", "path": "<Keyboard>/w", "groups": "Keyboard", "action": "Move", "isPartOfComposite": true},
      {"name": "down", "path": "<Keyboard>/s", "groups": "Keyboard", "action": "Move", "isPartOfComposite": true},
      {"name": "left", "path": "<Keyboard>/a", "groups": "Keyboard", "action": "Move", "isPartOfComposite": true},
      {"name": "right", "path": "<Keyboard>/d", "groups": "Keyboard", "action": "Move", "isPartOfComposite": true},
      {"name": "Axis", "path": "1DAxis", "action": "Turn", "isComposite": true},
      {"name": "negative", "path": "<Keyboard>/q", "groups": "Keyboard", "action": "Turn", "isPartOfComposite": true},
      {"name": "positive", "path": "<Keyboard>/e", "groups": "Keyboard", "action": "Turn", "isPartOfComposite": true},
      {"path": "<Keyboard>/space", "groups": "Keyboard", "action": "Fire"}]}],
  "controlSchemes": [{"name": "Keyboard", "bindingGroup": "Keyboard", "devices": [{"devicePath": "<Keyboard>"}]}]})";
}

class InputActionsTest : public ::testing::Test {
 protected:
  // May be called again within one test: the new asset replaces the old one and the three pointers
  // are looked up afresh, so pointers from before the call must not be used. The true argument
  // makes a missing action throw here instead of leaving a null pointer for later.
  void load(const std::string& text) {
    asset = InputActionAsset::FromJson(text, &platform::installInputActions(t.world));
    move = asset->FindAction("Player/Move", true);
    turn = asset->FindAction("Turn", true);
    fire = asset->FindAction("Fire", true);
  }
  platform::Input& input() { return t.service<platform::Input>(); }
  void frame() { t.frames(1); }

  // Declared before the asset and therefore destroyed after it, so the asset can still sign off
  // from the world's action updater.
  testing_support::ServiceWorld t;
  std::unique_ptr<InputActionAsset> asset;
  InputAction* move = nullptr;
  InputAction* turn = nullptr;
  InputAction* fire = nullptr;
};

TEST(ActionAssetReader, BrokenTextsAreRefusedNamingWhere) {
  // Stops inside the open list of bindings, so a case appends its bindings and closes the rest
  // with ]}]}.
  const std::string map = R"({"maps": [{"name": "Drone", "actions": [{"name": "Move", "expectedControlType": "Vector2"}], "bindings": [)";
  struct Case {
    std::string text;
    std::string message;  // a part of the error
  };
  // Maps and bindings are counted from 1 in the messages, and a name is added where one is known.
  // Names clash regardless of case, as "A" and "a" do. Texts that contain a parenthesis followed
  // by a quote need the R"j(...)j" form, since that pair would end a plain raw string.
  const Case cases[] = {
      {"{", "is not JSON"},
      {"[]", "must be an object"},
      {R"({"name": "X"})", "\"maps\" is missing"},
      {R"({"maps": {}})", "\"maps\" must be a list"},
      {R"({"maps": [{"actions": []}]})", "map 1: \"name\" is missing"},
      {R"({"maps": [{"name": "A"}, {"name": "a"}]})", "map 2: a second one named \"a\""},
      {R"({"maps": [{"name": "Drone", "colour": 1}]})", "map 1: unknown field \"colour\""},
      {R"({"maps": [{"name": "Drone", "actions": [{"name": "Move", "type": "Hold"}]}]})",
       "map \"Drone\", action \"Move\": unknown type \"Hold\""},
      {R"({"maps": [{"name": "Drone", "actions": [{"name": "Move", "expectedControlType": "Quaternion"}]}]})",
       "action \"Move\": unknown expectedControlType"},
      {R"({"maps": [{"name": "Drone", "actions": [{"name": "Move", "initialStateCheck": "yes"}]}]})",
       "action \"Move\": \"initialStateCheck\" must be true or false"},
      {map + R"({"path": "<Keyboard>/w", "action": "Jump"}]}]})", "map \"Drone\", binding 1: names no action of the map (\"Jump\")"},
      {map + R"({"name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true}]}]})",
       "binding 1 \"up\": is a composite part with no composite before it"},
      {map + R"({"path": "3DVector", "action": "Move", "isComposite": true}]}]})", "binding 1: unknown composite \"3DVector\""},
      {map + R"j({"path": "2DVector(mode=7)", "action": "Move", "isComposite": true}]}]})j", "takes only mode=0, 1 or 2"},
      {map + R"({"path": "2DVector", "action": "Move", "isComposite": true},
                {"name": "positive", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true}]}]})",
       "binding 2 \"positive\": \"positive\" is not a part of composite \"2DVector\""},
      {map + R"({"path": "<Keyboard>/wheel", "action": "Move"}]}]})", "binding 1: unknown control \"<Keyboard>/wheel\""},
      {map + R"({"path": "<Gamepad>/leftStick/sideways", "action": "Move"}]}]})", "unknown control"},
      {map + R"({"path": 5, "action": "Move"}]}]})", "binding 1: \"path\" must be text"},
      {R"({"maps": [{"name": "Drone", "actions": [{"name": "Move", "processors": "invertVector2"}]}]})",
       "map \"Drone\", action \"Move\": \"processors\" are not supported (\"invertVector2\")"},
      {R"({"maps": [{"name": "Drone", "actions": [{"name": "Move", "interactions": "hold"}]}]})",
       "action \"Move\": \"interactions\" are not supported (\"hold\")"},
      {map + R"j({"path": "<Keyboard>/w", "action": "Move"}, {"name": "pad", "path": "<Gamepad>/rightStick", "action": "Move",
                 "processors": "scaleVector2(x=2)"}]}]})j",
       "map \"Drone\", binding 2 \"pad\": \"processors\" are not supported (\"scaleVector2(x=2)\")"},
      {map + R"({"path": "<Keyboard>/w", "action": "Move", "interactions": "press"}]}]})",
       "binding 1: \"interactions\" are not supported (\"press\")"},
      {R"({"maps": [], "controlSchemes": [{"name": "Pad", "devices": [{"devicePath": "Gamepad"}]}]})",
       "control scheme \"Pad\": device \"Gamepad\" is not written as <Layout>"},
      {R"({"maps": [], "controlSchemes": [{"name": "Pad"}, {"name": "Pad"}]})", "control scheme 2: a second one named \"Pad\""},
  };
  for (const Case& c : cases) {
    try {
      auto asset = InputActionAsset::FromJson(c.text);
      // Reached only when no error was thrown: a broken text that is accepted counts as a failure.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ActionAssetError& e) {
      // Looks for a part of the message, so its other wording may change while the place and the
      // reason must stay.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << "got: " << e.what() << "\nfor: " << c.text;
    }
  }
}

TEST(ActionAssetReader, LookupsByNameIdAndMapPath) {
  auto asset = InputActionAsset::FromJson(playerAsset());
  const InputAction* move = asset->FindAction("Move");
  ASSERT_NE(move, nullptr);
  // One lookup takes a name, an id or a "map/action" path, and all three must lead to the same
  // action.
  EXPECT_EQ(asset->FindAction("a1"), move);
  EXPECT_EQ(asset->FindAction("player/move"), move);  // names are case-insensitive
  EXPECT_EQ(asset->FindActionMap("m1"), &move->actionMap());
  EXPECT_EQ(asset->FindAction("Jump"), nullptr);
  // With true a miss throws; without it, as in the line above, it returns null.
  EXPECT_THROW(asset->FindAction("Jump", true), ActionAssetError);
  EXPECT_THROW(asset->FindActionMap("Vehicle", true), ActionAssetError);
  EXPECT_TRUE(asset->Contains(move));
  EXPECT_EQ(asset->FindControlSchemeIndex("keyboard"), 0);
  EXPECT_EQ(asset->FindControlSchemeIndex("Touch"), -1);

  InputAction* found = nullptr;
  platform::InputBinding mask;
  mask.path = "<Keyboard>/q";
  // The index counts within the action and not within the map: Turn has its composite head at 0,
  // "negative" with the Q key at 1 and "positive" at 2. In the whole map the same binding would be
  // at 7.
  EXPECT_EQ(asset->FindBinding(mask, &found), 1);  // Turn's second binding
  EXPECT_EQ(found, asset->FindAction("Turn"));
  mask.path = "<Keyboard>/x";
  EXPECT_EQ(asset->FindBinding(mask, &found), -1);
  // A miss also resets the output, so the action found by the earlier search does not linger.
  EXPECT_EQ(found, nullptr);
}

// A binding may name its action by id instead of by name (as a file saved
// by another tool does); it moves the action all the same.
TEST_F(InputActionsTest, BindingsNamingTheirActionByIdMoveIt) {
  // Ids and names are mixed on purpose, even within one composite: its head and "positive" use the
  // id, "negative" the name.
  load(R"({"maps": [{"name": "Player", "actions": [
      {"name": "Move", "id": "a1", "expectedControlType": "Vector2", "initialStateCheck": true},
      {"name": "Turn", "id": "a2", "expectedControlType": "Axis", "initialStateCheck": true},
      {"name": "Fire", "id": "a3", "type": "Button"}],
    "bindings": [
      {"path": "<Gamepad>/rightStick", "action": "a1"},
      {"path": "1DAxis", "action": "a2", "isComposite": true},
      {"name": "negative", "path": "<Keyboard>/q", "action": "Turn", "isPartOfComposite": true},
      {"name": "positive", "path": "<Keyboard>/e", "action": "a2", "isPartOfComposite": true},
      {"path": "<Keyboard>/space", "action": "a3"}]}]})");
  EXPECT_EQ(move->bindings().size(), 1u);
  // A composite head counts as a binding of its own, so one head and two parts make three.
  EXPECT_EQ(turn->bindings().size(), 3u);
  asset->Enable();
  input().setGamepadStick("rightStick", {0.5f, 0});
  // E is the positive side of the axis, hence the 1 below.
  input().pressKey(Key::E);
  input().pressKey(Key::Space);
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0.5f, 0));
  EXPECT_EQ(turn->ReadValue<float>(), 1);
  EXPECT_EQ(fire->ReadValue<float>(), 1);
}

TEST_F(InputActionsTest, CompositeModesGiveTheirDiagonals) {
  // About 0.7071, the share of each axis when a diagonal is scaled to length 1.
  const float d = 1 / std::sqrt(2.0f);
  struct Case {
    const char* path;
    std::vector<Key> keys;
    Vec2 want;
  };
  // Only the default mode shortens the diagonal: W and D give about (0.71, 0.71) there and (1, 1)
  // with mode=1. Opposite keys cancel out before any scaling, so W and S give zero.
  const Case cases[] = {
      {"2DVector", {Key::W}, {0, 1}},
      {"2DVector", {Key::W, Key::D}, {d, d}},  // digital, normalised: the default
      {"2DVector", {Key::S, Key::A}, {-d, -d}},
      {"2DVector", {Key::W, Key::S}, {0, 0}},
      {"2DVector(mode=1)", {Key::W, Key::D}, {1, 1}},
      {"2DVector(mode=2)", {Key::S, Key::A}, {-1, -1}},
  };
  for (const Case& c : cases) {
    // Each case needs an asset of its own, because the mode is part of the composite's path.
    load(playerAsset(c.path));
    asset->Enable();
    for (Key k : c.keys) input().pressKey(k);
    frame();
    const Vec2 v = move->ReadValue<Vec2>();
    EXPECT_NEAR(v.x, c.want.x, 1e-5) << c.path;
    EXPECT_NEAR(v.y, c.want.y, 1e-5) << c.path;
    // The keys are released and a frame is run, so no key is still held when the next asset is
    // enabled.
    for (Key k : c.keys) input().releaseKey(k);
    frame();
  }
}

TEST_F(InputActionsTest, AxisCompositeSidesAndBothHeld) {
  load(playerAsset());
  asset->Enable();
  struct Case {
    std::vector<Key> keys;
    float want;
  };
  // The sides add up: Q gives -1, E gives 1 and both together 0. The last case holds nothing and
  // shows that the axis falls back to zero.
  const Case cases[] = {{{Key::Q}, -1}, {{Key::E}, 1}, {{Key::Q, Key::E}, 0}, {{}, 0}};
  for (const Case& c : cases) {
    for (Key k : c.keys) input().pressKey(k);
    frame();
    EXPECT_EQ(turn->ReadValue<float>(), c.want);
    // No frame follows the release: the next round presses its keys first, and its frame sees the
    // final state only.
    for (Key k : c.keys) input().releaseKey(k);
  }
}

TEST_F(InputActionsTest, GamepadControlsAndTheStrongestBindingWins) {
  load(playerAsset());
  asset->Enable();
  // This push has a length of 0.5, since 0.3 and 0.4 are the sides of a right triangle.
  input().setGamepadStick("rightStick", {0.3f, -0.4f});
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0.3f, -0.4f));
  // The key gives (1, 0) with length 1. The stronger binding is taken whole and not added to the
  // stick, so the -0.4 of the stick leaves no trace in y.
  input().pressKey(Key::D);  // the key's full push beats the half stick
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(1, 0));

  // Stick directions, triggers and buttons as their paths read them.
  input().setGamepadStick("leftStick", {-0.5f, 0.8f});
  input().setGamepadTrigger("rightTrigger", 0.25f);
  input().setGamepadButton("buttonSouth", true);
  input().setGamepadButton("dpad/left", true);
  // Controls with a single value report it in x and leave y at 0. A stick direction gives the push
  // towards its own side only: with x at -0.5, "left" reads 0.5 and "right" reads 0, not -0.5.
  const struct {
    const char* path;
    Vec2 want;
  } paths[] = {
      {"<Gamepad>/leftStick", {-0.5f, 0.8f}}, {"<Gamepad>/leftStick/x", {-0.5f, 0}},
      {"<Gamepad>/leftStick/left", {0.5f, 0}}, {"<Gamepad>/leftStick/right", {0, 0}},
      {"<Gamepad>/leftStick/up", {0.8f, 0}},   {"<Gamepad>/leftStick/down", {0, 0}},
      {"<Gamepad>/rightTrigger", {0.25f, 0}},  {"<Gamepad>/buttonSouth", {1, 0}},
      {"<Gamepad>/dpad", {-1, 0}},             {"<Keyboard>/d", {1, 0}},
      {"<Keyboard>/upArrow", {0, 0}},          {"<Mouse>/leftButton", {0, 0}},
  };
  // Read directly from the input service, without going through an action or its bindings.
  for (const auto& p : paths) EXPECT_EQ(platform::readControl(input(), p.path), p.want) << p.path;
}

TEST_F(InputActionsTest, BindingMaskAndDevicesFilterBindings) {
  load(playerAsset());
  asset->Enable();
  // Stick and key are pushed equally far in different directions, so the result shows which of
  // them the filter let through.
  input().setGamepadStick("rightStick", {0, 1});
  input().pressKey(Key::A);
  asset->bindingMask = platform::InputBinding{};
  // Keeps the bindings whose groups name "Gamepad", so the A key drops out although it is held.
  asset->bindingMask->groups = "Gamepad";
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 1));
  asset->bindingMask.reset();
  // The filter by device works without a mask. The name is written without the angle brackets used
  // in binding paths.
  asset->devices = std::vector<std::string>{"Keyboard"};
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(-1, 0));
}

// A composite's head is in no group: the mask is judged on its parts, so a
// keyboard key alone gives nothing under a gamepad mask.
TEST_F(InputActionsTest, UnderAGamepadMaskAKeyboardKeyOfACompositeAloneReadsZero) {
  load(playerAsset());
  asset->Enable();
  // Set after Enable: the mask need not be in place when the asset is enabled.
  asset->bindingMask = platform::InputBinding{};
  asset->bindingMask->groups = "Gamepad";
  input().pressKey(Key::W);
  input().pressKey(Key::E);
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  EXPECT_EQ(turn->ReadValue<float>(), 0);
  // The action must not even start: a key that is filtered out counts as not pressed.
  EXPECT_EQ(move->phase(), ActionPhase::Waiting);
  // Changed in place while the keys stay down. The next frame follows the new mask without
  // enabling the asset again or pressing the keys anew.
  asset->bindingMask->groups = "Keyboard";
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 1));
  EXPECT_EQ(turn->ReadValue<float>(), 1);
}

TEST_F(InputActionsTest, AValueActionIsPerformedAgainWhenItsValueChangesWhileHeld) {
  load(playerAsset());
  std::vector<std::string> heard;
  // One recorder serves all three lists; the phase in the context tells which of them called.
  auto record = [&](const ActionContext& c) {
    heard.push_back(std::string(platform::toString(c.phase)) + " " + std::to_string(c.ReadValue<Vec2>().x));
  };
  move->started.add(record);
  move->performed.add(record);
  move->canceled.add(record);
  asset->Enable();
  input().setGamepadStick("rightStick", {1, 0});
  frame();
  frame();  // held still: nothing more
  // A move from 1 to 0.5 is a change while held, so it is performed again without a new "started"
  // and without "canceled".
  input().setGamepadStick("rightStick", {0.5f, 0});
  frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"started 1.000000", "performed 1.000000", "performed 0.500000"}));
  EXPECT_EQ(move->phase(), ActionPhase::Performed);
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0.5f, 0));
}

TEST_F(InputActionsTest, CallbacksRunStartedPerformedCancelledInOrder) {
  load(playerAsset());
  std::vector<std::string> heard;
  auto record = [&](const ActionContext& c) {
    heard.push_back(std::string(platform::toString(c.phase)) + " " + std::to_string(c.ReadValue<float>()));
  };
  turn->started.add(record);
  turn->performed.add(record);
  // The id is kept so that this callback can be removed later.
  const int cancelId = turn->canceled.add(record);
  asset->Enable();
  frame();
  EXPECT_TRUE(heard.empty());  // nothing held, nothing heard

  input().pressKey(Key::E);
  frame();
  frame();  // held without change: no more calls
  // E and Q add up to 0, which ends the action although two keys are down: it is cancelled with
  // the value 0.
  input().pressKey(Key::Q);  // both sides: back to zero
  frame();
  // With E up, Q alone gives -1. The action had ended, so it begins anew with "started" and not
  // with a further "performed".
  input().releaseKey(Key::E);
  frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"started 1.000000", "performed 1.000000", "canceled 0.000000",
                                             "started -1.000000", "performed -1.000000"}));
  EXPECT_EQ(turn->phase(), ActionPhase::Performed);

  // Disabling an action in progress cancels it; a removed callback is not called.
  heard.clear();
  // The cancel call comes from Disable itself; no frame runs between this line and the check.
  asset->Disable();
  EXPECT_EQ(heard, (std::vector<std::string>{"canceled 0.000000"}));
  turn->canceled.remove(cancelId);
  // Q is still held and the asset checks the initial state, so the next frame starts the action
  // again without a new press.
  asset->Enable();
  frame();
  // This second cancel is silent because its callback was removed, so "canceled" stands in the
  // list only once.
  asset->Disable();
  EXPECT_EQ(heard, (std::vector<std::string>{"canceled 0.000000", "started -1.000000", "performed -1.000000"}));
}

TEST_F(InputActionsTest, ButtonPerformsOncePerPress) {
  load(playerAsset());
  int performed = 0;
  // Counts the presses: the second frame with the key held adds nothing, and only the release
  // makes room for another, which gives 2 in the end.
  fire->performed.add([&](const ActionContext&) { ++performed; });
  asset->Enable();
  input().pressKey(Key::Space);
  frame();
  frame();
  input().releaseKey(Key::Space);
  frame();
  input().pressKey(Key::Space);
  frame();
  EXPECT_EQ(performed, 2);
}

TEST_F(InputActionsTest, DisabledActionsReadZeroAndStayQuiet) {
  load(playerAsset());
  int calls = 0;
  move->performed.add([&](const ActionContext&) { ++calls; });
  // Pressed while the asset is still disabled: the frame below sees the key, but the action must
  // read zero and call nobody.
  input().pressKey(Key::W);
  frame();
  EXPECT_FALSE(move->enabled());
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  // The key is already down, and the initial state check lets it count from the first enabled
  // frame.
  asset->Enable();
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 1));
  // Takes effect at once: the value reads zero before another frame has run, although W is still
  // held.
  move->actionMap().Disable();
  EXPECT_FALSE(move->actionMap().enabled());
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  frame();
  EXPECT_EQ(move->ReadValue<Vec2>(), Vec2(0, 0));
  // The one call comes from the single frame in which the action was enabled.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.service<platform::InputActions>().enabledMaps(), 0u);
}

TEST_F(InputActionsTest, InitialStateCheckDecidesWhetherHeldControlsCount) {
  for (bool check : {true, false}) {
    load(playerAsset("2DVector", check));
    // Must come before Enable: the test is about a key that is already down when the action is
    // switched on.
    input().pressKey(Key::W);
    asset->Enable();
    frame();
    // With the check, W counts as pushed at once; without it the held key is passed over until
    // something changes.
    EXPECT_EQ(move->ReadValue<Vec2>(), check ? Vec2(0, 1) : Vec2(0, 0)) << check;
    input().pressKey(Key::D);  // a change is always heard
    frame();
    // W and D together give about 0.71 in x when the diagonal is normalised, and D alone would
    // give 1; either lies above 0.5.
    EXPECT_GT(move->ReadValue<Vec2>().x, 0.5f) << check;
    input().releaseKey(Key::W);
    input().releaseKey(Key::D);
    // Lets the releases take effect, so the second round starts with no key down.
    frame();
  }
}

TEST_F(InputActionsTest, AnAssetOrItsUpdaterGoneLeavesNothingBehind) {
  load(playerAsset());
  asset->Enable();
  EXPECT_EQ(t.service<platform::InputActions>().enabledMaps(), 1u);
  // Destroyed while enabled, without a Disable first: the asset has to take its map off the
  // updater by itself.
  asset.reset();
  EXPECT_EQ(t.service<platform::InputActions>().enabledMaps(), 0u);
  // The updater runs once more and must not reach for the map that is gone.
  frame();

  // An asset that outlives its updater is quiet, not broken.
  auto system = std::make_unique<platform::InputActions>(&input());
  // Tied to its own updater and not to the one of the fixture, so that updater can be destroyed
  // first.
  auto kept = InputActionAsset::FromJson(playerAsset(), system.get());
  kept->Enable();
  system.reset();
  // Both calls must work without an updater. Enabling then has no effect on the value, which stays
  // zero because nothing feeds it.
  kept->Disable();
  kept->Enable();
  EXPECT_EQ(kept->FindAction("Move")->ReadValue<Vec2>(), Vec2(0, 0));
}

}  // namespace
