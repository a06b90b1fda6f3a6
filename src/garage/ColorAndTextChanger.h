#pragma once
// The car caption: the shown car's name and its star rating, with a glow on
// every filled star. Refreshed a moment after the car changes, so the new
// car is registered before the caption reads it.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class ParticleSystem;
class Text;
class VehicleSceneManager;
}  // namespace platform

namespace game {

class KX_MainMenuHandler;

class ColorAndTextChanger : public platform::Component {
 public:
  platform::Ref<platform::Text> CarsNameText;
  platform::Ref<KX_MainMenuHandler> Main;  // kept for the scene; the caption reads the registry
  platform::Ref<platform::VehicleSceneManager> ZPT;
  std::vector<platform::Ref<platform::GameObject>> StarsFilled;
  std::vector<platform::Ref<platform::GameObject>> StarsOutlined;
  std::vector<platform::Ref<platform::ParticleSystem>> Lighting;

  static constexpr double kRefreshDelay = 0.1;

  void Start() override { change(); }
  // Refreshes the caption after kRefreshDelay seconds of game time.
  void change();

  static void reflect(platform::Reflect<ColorAndTextChanger>& r);

 private:
  platform::Sequence refreshLater();
  void refresh();
};

}  // namespace game
