// The drone's action asset: its maps, actions, bindings and schemes as
// listed, the keys and gamepad sticks as they map, and callback receivers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drone/DroneInput.h"
#include "platform/input/input.h"
#include "support/service_world.h"

using game::DroneInput;
using platform::Key;
using platform::Vec2;

namespace {

// The whole asset is compared by position, so reordering an action or a binding fails just as
// changing one does. The sizes are asserted before each loop, because the loops index the tables
// and the asset side by side.
TEST(DroneInputAsset, MapsActionsBindingsAndSchemesInOrder) {
  DroneInput input;
  const platform::InputActionAsset& asset = input.asset();
  EXPECT_EQ(asset.name(), "DroneInput");
  ASSERT_EQ(asset.actionMaps().size(), 1u);
  const platform::InputActionMap& map = *asset.actionMaps()[0];
  EXPECT_EQ(map.name(), "Drone");
  EXPECT_EQ(map.id(), "26e11d89-c606-43bf-af1e-04650826a621");

  const struct {
    const char* name;
    const char* id;
    const char* control;
  } actions[] = {{"Move", "8e6033f2-a28d-4dcb-bc7e-109c257fbb27", "Vector2"},
                 {"Rotate", "d4422ab0-1b47-48a9-b4a5-79d721e68bb8", "Axis"},
                 {"Throttle", "0df63bba-78ce-4799-b759-d5be37706ee2", "Axis"}};
  ASSERT_EQ(map.actions().size(), std::size(actions));
  for (size_t i = 0; i < std::size(actions); ++i) {
    const platform::InputAction& a = *map.actions()[i];
    EXPECT_EQ(a.name(), actions[i].name);
    EXPECT_EQ(a.id(), actions[i].id);
    EXPECT_EQ(a.type(), platform::ActionType::Value);
    EXPECT_EQ(a.expectedControlType(), actions[i].control);
    // This flag makes a control that is already held count as soon as the map is enabled;
    // DisabledMapReadsZero relies on it.
    EXPECT_TRUE(a.initialStateCheck());
  }

  // Plain binds a control directly, Composite is the heading entry that combines several controls,
  // and InComposite is one of those controls. Each kind sets at most one of the two flags checked
  // below.
  enum Kind { Plain, Composite, InComposite };
  // The order carries meaning: the parts follow the composite they belong to. For a composite the
  // path holds its type, such as 2DVector, and for a part the name holds its role, such as up or
  // negative. The groups are compared as listed, including the one composite that carries a group
  // while the others have none.
  const struct {
    const char* action;
    const char* name;
    const char* path;
    const char* groups;
    Kind kind;
    const char* id;
  } bindings[] = {
      {"Move", "", "<Gamepad>/rightStick", "Gamepad", Plain, "0a2ccd10-6220-4160-b731-69a93d4271eb"},
      {"Move", "Arrows", "2DVector", "", Composite, "cb94fbb8-2509-45e0-856e-c4310279d683"},
      {"Move", "up", "<Keyboard>/upArrow", "Keyboard", InComposite, "2eb2093f-5904-4f80-8968-d8a36a049fa0"},
      {"Move", "down", "<Keyboard>/downArrow", "Keyboard", InComposite, "2717d09f-686c-45e9-8c0b-c56bedecf8ab"},
      {"Move", "left", "<Keyboard>/leftArrow", "Keyboard", InComposite, "98dc2056-0d55-4de4-82d9-87a37be67817"},
      {"Move", "right", "<Keyboard>/rightArrow", "Keyboard", InComposite, "60a50c3b-ddc5-49ef-924e-849179ad72ab"},
      {"Rotate", "1D Axis", "1DAxis", "", Composite, "a22c4f4a-3dc7-4231-bd9f-3c3d732b644d"},
      {"Rotate", "negative", "<Gamepad>/leftStick/left", "Gamepad", InComposite, "75ee955f-8549-4ad6-b0b6-cf73eba03932"},
      {"Rotate", "positive", "<Gamepad>/leftStick/right", "Gamepad", InComposite, "d97d0ecb-40fc-4395-9a02-133d6b71c332"},
      {"Rotate", "1D Axis", "1DAxis", "", Composite, "a7cc8e9e-cf00-46c5-b70c-221ad39879d1"},
      {"Rotate", "negative", "<Keyboard>/a", "Keyboard", InComposite, "e2ecf6c0-85c5-4814-92d6-3c275203c82d"},
      {"Rotate", "positive", "<Keyboard>/d", "Keyboard", InComposite, "8d7a2dc7-3f2d-40fb-8008-3372a4e1a22d"},
      {"Throttle", "1D Axis", "1DAxis", "Gamepad", Composite, "1e11ea86-94ad-45b9-990e-7b3d0ae83ce0"},
      {"Throttle", "negative", "<Gamepad>/leftStick/down", "Gamepad", InComposite, "6ab23024-e617-4d50-b817-51c9276df43a"},
      {"Throttle", "positive", "<Gamepad>/leftStick/up", "Gamepad", InComposite, "af775b0c-73b8-4e45-a80f-8e2d4ef84620"},
      {"Throttle", "1D Axis", "1DAxis", "", Composite, "033a5c4d-e229-4947-8b3f-4e091e791ef0"},
      {"Throttle", "negative", "<Keyboard>/s", "Keyboard", InComposite, "a431262e-79b6-4b2d-8b73-9a9043169632"},
      {"Throttle", "positive", "<Keyboard>/w", "Keyboard", InComposite, "3ca30561-61f9-4d88-ae4d-4dc64e5cc025"},
  };
  // One flat list across the three actions, in map order, so position i matches row i of the
  // table.
  const auto all = input.bindings();
  ASSERT_EQ(all.size(), std::size(bindings));
  for (size_t i = 0; i < all.size(); ++i) {
    const platform::InputBinding& b = *all[i];
    SCOPED_TRACE("binding " + std::to_string(i + 1));
    EXPECT_EQ(b.action, bindings[i].action);
    EXPECT_EQ(b.name, bindings[i].name);
    EXPECT_EQ(b.path, bindings[i].path);
    EXPECT_EQ(b.groups, bindings[i].groups);
    EXPECT_EQ(b.id, bindings[i].id);
    EXPECT_EQ(b.isComposite, bindings[i].kind == Composite);
    EXPECT_EQ(b.isPartOfComposite, bindings[i].kind == InComposite);
  }

  ASSERT_EQ(input.controlSchemes().size(), 2u);
  const platform::InputControlScheme& pad = input.GamepadScheme();
  const platform::InputControlScheme& keys = input.KeyboardScheme();
  // Addresses are compared, not contents: the named accessors must hand out the very elements of
  // the scheme list, with Gamepad first and Keyboard second.
  EXPECT_EQ(&pad, &input.controlSchemes()[0]);
  EXPECT_EQ(&keys, &input.controlSchemes()[1]);
  EXPECT_EQ(pad.bindingGroup, "Gamepad");
  ASSERT_EQ(pad.deviceRequirements.size(), 1u);
  EXPECT_EQ(pad.deviceRequirements[0].devicePath, "<Gamepad>");
  EXPECT_TRUE(pad.deviceRequirements[0].isOptional);
  EXPECT_EQ(keys.bindingGroup, "Keyboard");
  ASSERT_EQ(keys.deviceRequirements.size(), 1u);
  EXPECT_EQ(keys.deviceRequirements[0].devicePath, "<Keyboard>");
  EXPECT_FALSE(keys.deviceRequirements[0].isOptional);
}

// The counter shows that the search is put off until first use and then remembered separately for
// each scheme: two Gamepad calls cost one lookup, and the first Keyboard call adds the second.
TEST(DroneInputAsset, SchemeIndicesAreLookedUpOnce) {
  DroneInput input;
  EXPECT_EQ(input.schemeLookups(), 0);
  EXPECT_EQ(input.GamepadScheme().name, "Gamepad");
  EXPECT_EQ(input.GamepadScheme().name, "Gamepad");
  EXPECT_EQ(input.schemeLookups(), 1);
  EXPECT_EQ(input.KeyboardScheme().name, "Keyboard");
  EXPECT_EQ(input.schemeLookups(), 2);
}

// Runs the drone's actions against simulated devices. The map is enabled in the constructor
// because a disabled one reads zero, and the helpers return the values as of the last frame run.
class DroneControls : public ::testing::Test {
 protected:
  DroneControls() : input(&platform::installInputActions(t.world)) { input.Drone().Enable(); }
  platform::Input& keys() { return t.service<platform::Input>(); }
  Vec2 move() { return input.Drone().Move().ReadValue<Vec2>(); }
  float rotate() { return input.Drone().Rotate().ReadValue<float>(); }
  float throttle() { return input.Drone().Throttle().ReadValue<float>(); }
  // Releases all eight drone keys before pressing the given ones, so the list is the complete set
  // held, and an empty list lets go of everything. The frame at the end is needed for the actions
  // to take up the change.
  void hold(const std::vector<Key>& ks) {
    for (Key k : {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow, Key::A, Key::D, Key::W, Key::S})
      keys().releaseKey(k);
    for (Key k : ks) keys().pressKey(k);
    t.frames(1);
  }

  // Must stay declared before the input, which is constructed from this world; members are built
  // in this order and destroyed in reverse.
  testing_support::ServiceWorld t;
  DroneInput input;
};

// Two arrows at right angles give (1, 1), of length √2, which is scaled to about (0.707, 0.707),
// so a diagonal is no faster than a straight move. Opposite keys cancel to zero, and the last row
// shows the three actions working at once without disturbing each other.
TEST_F(DroneControls, KeyboardGivesMoveRotateAndThrottle) {
  const float d = 1 / std::sqrt(2.0f);
  struct Case {
    std::vector<Key> keys;
    Vec2 move;
    float rotate, throttle;
  };
  const Case cases[] = {
      {{}, {0, 0}, 0, 0},
      {{Key::UpArrow}, {0, 1}, 0, 0},
      {{Key::DownArrow}, {0, -1}, 0, 0},
      {{Key::LeftArrow}, {-1, 0}, 0, 0},
      {{Key::RightArrow}, {1, 0}, 0, 0},
      {{Key::UpArrow, Key::RightArrow}, {d, d}, 0, 0},  // the composite normalises diagonals
      {{Key::DownArrow, Key::LeftArrow}, {-d, -d}, 0, 0},
      {{Key::UpArrow, Key::DownArrow}, {0, 0}, 0, 0},
      {{Key::A}, {0, 0}, -1, 0},
      {{Key::D}, {0, 0}, 1, 0},
      {{Key::A, Key::D}, {0, 0}, 0, 0},
      {{Key::W}, {0, 0}, 0, 1},
      {{Key::S}, {0, 0}, 0, -1},
      {{Key::W, Key::S}, {0, 0}, 0, 0},
      {{Key::W, Key::D, Key::LeftArrow}, {-1, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    hold(c.keys);
    SCOPED_TRACE(testing::PrintToString(c.keys.size()) + " keys, first " +
                 (c.keys.empty() ? std::string("none") : platform::keyName(c.keys[0])));
    // The diagonal values are rounded, hence the tolerance; rotate and throttle can only be -1, 0
    // or 1 here and are compared exactly.
    EXPECT_NEAR(move().x, c.move.x, 1e-5);
    EXPECT_NEAR(move().y, c.move.y, 1e-5);
    EXPECT_EQ(rotate(), c.rotate);
    EXPECT_EQ(throttle(), c.throttle);
  }
}

// The left stick is split, its x turning and its y climbing, while the right stick feeds the move
// as a whole. Partial deflection passes through unscaled: -0.25 reads as -0.25, and (0.3, -0.7) is
// not stretched to full length.
TEST_F(DroneControls, GamepadSticksMapAsTheTableSays) {
  struct Case {
    const char* what;
    Vec2 left, right;
    Vec2 move;
    float rotate, throttle;
  };
  const Case cases[] = {
      {"left stick up climbs", {0, 1}, {0, 0}, {0, 0}, 0, 1},
      {"left stick down sinks", {0, -0.5f}, {0, 0}, {0, 0}, 0, -0.5f},
      {"left stick right turns right", {1, 0}, {0, 0}, {0, 0}, 1, 0},
      {"left stick left turns left", {-0.25f, 0}, {0, 0}, {0, 0}, -0.25f, 0},
      {"left stick diagonal turns and climbs", {0.6f, 0.8f}, {0, 0}, {0, 0}, 0.6f, 0.8f},
      {"right stick moves", {0, 0}, {0.3f, -0.7f}, {0.3f, -0.7f}, 0, 0},
  };
  for (const Case& c : cases) {
    // Both sticks are set for every row, so the deflection of the row before does not carry over.
    keys().setGamepadStick("leftStick", c.left);
    keys().setGamepadStick("rightStick", c.right);
    t.frames(1);
    EXPECT_EQ(move(), c.move) << c.what;
    EXPECT_FLOAT_EQ(rotate(), c.rotate) << c.what;
    EXPECT_FLOAT_EQ(throttle(), c.throttle) << c.what;
  }
}

// The keys stay pressed throughout, so the zeroes come from the disabled map alone, and the move
// returns after enabling without a new key press.
TEST_F(DroneControls, DisabledMapReadsZero) {
  hold({Key::UpArrow, Key::D, Key::W});
  input.Drone().Disable();
  EXPECT_FALSE(input.Drone().enabled());
  t.frames(1);
  EXPECT_EQ(move(), Vec2(0, 0));
  EXPECT_EQ(rotate(), 0);
  EXPECT_EQ(throttle(), 0);
  input.Drone().Enable();
  t.frames(1);
  EXPECT_EQ(move(), Vec2(0, 1));  // held keys count again: the initial state is checked
}

// Keeps each callback as text, such as "rotate started", so a test can compare which calls came
// and in what order.
struct Recorder : game::IDroneActions {
  std::vector<std::string> heard;
  void note(const char* what, const platform::ActionContext& c) { heard.push_back(std::string(what) + " " + platform::toString(c.phase)); }
  void OnMove(const platform::ActionContext& c) override { note("move", c); }
  void OnRotate(const platform::ActionContext& c) override { note("rotate", c); }
  void OnThrottle(const platform::ActionContext& c) override { note("throttle", c); }
};

TEST_F(DroneControls, ReceiversHearTheirActionsUntilRemoved) {
  Recorder a, b;
  input.Drone().AddCallbacks(&a);
  // A second registration that counted would double every entry, giving six instead of the three
  // expected below.
  input.Drone().AddCallbacks(&a);  // once only
  input.Drone().AddCallbacks(nullptr);
  // Pressing gives started and performed, and letting go in the next call gives canceled.
  hold({Key::D});
  hold({});
  EXPECT_EQ(a.heard, (std::vector<std::string>{"rotate started", "rotate performed", "rotate canceled"}));

  input.Drone().SetCallbacks(&b);  // a is dropped
  hold({Key::UpArrow});
  EXPECT_EQ(a.heard.size(), 3u);
  // No canceled entry yet, because the up arrow is still held at this point.
  EXPECT_EQ(b.heard, (std::vector<std::string>{"move started", "move performed"}));

  input.Drone().RemoveCallbacks(&b);
  input.Drone().RemoveCallbacks(&a);  // not registered: nothing happens
  // This both releases the up arrow and presses W, so a receiver still registered would hear a
  // cancelled move and a started throttle. The unchanged count shows that b hears neither.
  hold({Key::W});
  EXPECT_EQ(b.heard.size(), 2u);
}

}  // namespace
