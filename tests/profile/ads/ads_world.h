#pragma once
// A test world for the advertisement behaviours: the shared test world (the
// game's own type registration, so the scene names are the shipped ones),
// the simulated provider at hand, and a garage-like scene with the manager
// on "Scripts" and its reward offer panel.

#include <string>
#include <nlohmann/json.hpp>

#include "platform/ads/advertising.h"
#include "platform/app/reachability.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/admanager.h"
#include "support/test_world.h"
#include "platform/store/profile_store.h"

namespace ads_test {

// The manager and the objects it drives. `managerExtra` adds settings to
// the manager's entry (",\"reward\": 500"); `extraObjects` adds root objects.
inline std::string managerScene(const std::string& managerExtra = "", const std::string& extraObjects = "") {
  return R"({"objects": [
    {"name": "Canvas", "children": [
      {"name": "AdReward", "active": false, "children": [
        {"name": "Claim", "active": false},
        {"name": "Close", "active": false}
      ]},
      {"name": "KeysText", "components": [{"type": "Text", "text": "-"}]},
      {"name": "CoinsText", "components": [{"type": "Text"}]},
      {"name": "Progress", "components": [{"type": "Slider", "maxValue": 2, "wholeNumbers": true}]}
    ]})" + extraObjects + R"(,
    {"name": "Scripts", "tag": "Scripts", "components": [{"type": "admanager",
      "AdReward": "Canvas/AdReward", "Keys": "Canvas/KeysText", "Currency": "Canvas/CoinsText",
      "CloseBtnRDW": "Canvas/AdReward/Close", "ClaimBtnRDW": "Canvas/AdReward/Claim")" +
         managerExtra + R"(}]}
  ]})";
}

struct AdsWorld {
  testing_support::TestWorld t;

  platform::World& world() { return t.world; }
  platform::ProfileStore& store() { return t.store(); }
  platform::SimulatedAds& ads() { return *platform::simulatedAds(t.world); }
  platform::Reachability& reachability() { return t.world.service<platform::Reachability>(); }

  // Registers `name` once; every call loads it again and runs the first
  // frame, so Start (and the cadence) has run.
  bool enter(const std::string& name, const std::string& json = managerScene()) {
    if (!t.world.scenes().hasScene(name)) {
      t.world.scenes().registerScene(name, [json, name, this](platform::Scene& s) {
        platform::buildScene(platform::Json::parse(json), s, t.world, name + ".json");
      });
    }
    if (!t.world.scenes().loadNow(name)) return false;
    t.frames(1);
    return true;
  }

  platform::GameObject& object(const std::string& path) {
    platform::GameObject* o = t.world.find(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  game::admanager& manager() { return *object("Scripts").getComponent<game::admanager>(); }
  platform::Text& keysText() { return *object("Canvas/KeysText").getComponent<platform::Text>(); }
  platform::Slider& progress() { return *object("Canvas/Progress").getComponent<platform::Slider>(); }
  bool active(const std::string& path) { return object(path).activeSelf(); }

  int shows(platform::AdKind kind) { return ads().displayedCount(kind); }
};

}  // namespace ads_test
