#pragma once
// The look around the car: the environment switch between the showroom and
// the tuning set (sky, reflections, set objects, the main light), the cabin
// or outer-body switch of the player's car following the driving camera's
// view, and the decal placer that pushes a sticker onto the surface ahead.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {
class KX_CarCamera;
class Light;
}  // namespace platform

namespace game {

class EnvoChanger : public platform::Component {
 public:
  std::string skygarage;
  std::string skytuning;
  platform::Ref<platform::GameObject> TuningEnvo;
  platform::Ref<platform::GameObject> GarageEnvo;
  std::string refgarage;
  std::string reftuning;
  float garageint = 0;  // kept for the scene files; nothing reads them
  float tuningint = 0;
  platform::Ref<platform::Light> DirectionLight;
  float LightTuning = 1;
  float LightGarage = 1;

  void totuning();
  void togarage();
  static void reflect(platform::Reflect<EnvoChanger>& r);

 private:
  void show(const std::string& sky, const std::string& reflection, platform::GameObject* on, platform::GameObject* off,
            float light);
};

class interiorsystem : public platform::Component {
 public:
  platform::Ref<platform::KX_CarCamera> camera;

  // The driving camera's view as this switch counts it: 0 top, 1 third
  // person, 2 first person (other views: 3 and up).
  static int viewMode(const platform::KX_CarCamera& camera);

  void checkingforinterior();
  void checkinstart();
  static void reflect(platform::Reflect<interiorsystem>& r);
};

class decal_shift : public platform::Component {
 public:
  bool PressHereToMove = false;
  float LookDistance = 10;
  float Bias = 0.05f;

  void Update() override;
  void DoMoveDecal();
  static void reflect(platform::Reflect<decal_shift>& r);
};

}  // namespace game
