#pragma once
// The free reward ladder: a fixed row of steps (coins, keys or a car), one
// claimed each time the panel starts and one more for every rewarded
// advertisement watched from it. "GiftReward" counts the steps claimed;
// once it reaches the end nothing more is paid. A stored count outside
// 0..steps is put back in range (and logged) before it is used. Left
// empty, AlertText is the garage's alert banner.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

class FreeRewards : public platform::Component {
 public:
  float GrantAfterSecs = 2;  // from showing the advertisement to the grant
  platform::Ref<platform::GameObject> AlertText;
  platform::Ref<platform::Text> GotFromOverall;  // "3/10"
  platform::Ref<platform::Text> Currency;
  platform::Ref<platform::Text> Keys;
  // Parallel, one entry per step: the step (an Image and a Rewarder), its
  // next-to-earn marker and its claimed marker.
  std::vector<platform::Ref<platform::GameObject>> AllRewards;
  std::vector<platform::Ref<platform::GameObject>> CurrentRewards;
  std::vector<platform::Ref<platform::GameObject>> Locks;

  static constexpr const char* kAdLoading = "РЕКЛАМА ГРУЗИТСЯ !";
  static constexpr const char* kSystemError = "СИСТЕМНАЯ ОШИБКА !";
  static constexpr const char* kNoInternet = "ПОДКЛЮЧИТЕСЬ К ИНТЕРНЕТУ !";

  void Awake() override;
  void Start() override;
  // The coins and keys labels follow every change while the panel is open.
  void OnEnable() override;
  void OnDisable() override;

  void Watch();
  void UpdateRewards();
  void GrantReward();

  // The number of steps: the shortest of the three lists.
  int steps() const;

  static void reflect(platform::Reflect<FreeRewards>& r);

 private:
  int claimed();
  // The panel's coins and keys labels, from the profile.
  void showBalances();
  uint64_t coinsChanged_ = 0;
  uint64_t keysChanged_ = 0;
  void showAlert(const std::string& text);
};

}  // namespace game
