#pragma once
// Button bindings around the advertisement manager, plus the profile reset,
// scene switch and web-page buttons that sit next to them.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "profile/admanager.h"

namespace game {

class Added : public platform::Component {
 public:
  platform::Ref<admanager> ad;  // "ad": the advertisement manager

  // "delete": deletes every key of the profile store (the full reset) and
  // starts the current scene again on the fresh profile. The garage asks
  // "are you sure?" before its button gets here.
  void DeleteProfile();
  // With the internet reachable and a rewarded advertisement ready, the coin reward.
  void plus2000();
  // With the internet reachable, the "x3" interstitial reward.
  void x3();
  // Replaces the current scene with the named one.
  void OpenScene(std::string scene);
  // Opens the address in the browser.
  void OpenLink(std::string address);

  static void reflect(platform::Reflect<Added>& r) {
    r.field("ad", &Added::ad)
        .op("delete", &Added::DeleteProfile)
        .op("plus2000", &Added::plus2000)
        .op("x3", &Added::x3)
        .op("OpenScene", &Added::OpenScene)
        .op("OpenLink", &Added::OpenLink);
  }

 private:
  bool online();
  bool hasManager(const char* op);
};

}  // namespace game
