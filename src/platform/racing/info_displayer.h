#pragma once
// The info displayer: one message panel object for shop messages. ShowInfo
// activates the panel of the message's kind, puts the description into that
// panel's text (the title is not shown) and hides every panel 3 seconds
// after each message. A panel left unset is skipped.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class Text;

// In this order.
enum class InfoKind { NotEnoughMoney, Reward, Information };

class InfoDisplayer : public Component {
 public:
  Ref<GameObject> notEnoughMoneyPanel;
  Ref<Text> notEnoughMoneyText;
  Ref<GameObject> rewardPanel;
  Ref<Text> rewardText;
  Ref<GameObject> informationPanel;
  Ref<Text> informationText;
  float hideAfter = 3;

  void ShowInfo(const std::string& title, const std::string& description, InfoKind kind);
  void HideAll();

  // The displayer of the running scenes (active or not), or null.
  static InfoDisplayer* find(World& world);

  static void reflect(Reflect<InfoDisplayer>& r);
};

}  // namespace platform
