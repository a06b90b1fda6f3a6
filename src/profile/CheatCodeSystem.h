#pragma once
// The developer code on a garage panel: typing the scene's code into the
// panel's input field and confirming fills both currencies.
//
// The confirm control passes the panel's InputField (the field the player
// types into) — or its object, which the engine resolves to the field.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/text.h"

namespace game {

class CheatCodeSystem : public platform::Component {
 public:
  static constexpr int kCheatCurrency = 1000000;
  static constexpr int kCheatKeys = 10000;

  // "CheatCode": set by the scene only; the game itself carries no code.
  std::string cheatCode;

  // Exact, case-sensitive match: coins and keys are set outright (no
  // coins-changed notification) and the field is emptied. Otherwise nothing
  // changes.
  void Check(platform::InputField* field);

  static void reflect(platform::Reflect<CheatCodeSystem>& r) {
    r.field("CheatCode", &CheatCodeSystem::cheatCode).op("Check", &CheatCodeSystem::Check);
  }
};

}  // namespace game
