#pragma once
// The garage's orbit camera: the player turns it around the shown car by
// dragging and zooms by pinching. It follows a target point with smoothing,
// keeps its distance and pitch within limits, and steers itself only while
// its timer runs (2 s after start, 5 s after the last drag); afterwards it
// stays where it is and just keeps looking at the target. A swipe across the
// whole screen turns it half way round the car (at the default speed).

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"

namespace platform {
class Camera;
class GameObject;
class TypeRegistry;
}  // namespace platform

namespace game {

class GarageCamera : public platform::Component {
 public:
  // The orbit camera of the running garage, or null when there is none
  // (a slot of the running world).
  static GarageCamera* Instance();

  platform::Ref<platform::Camera> thisCamera;
  platform::Ref<platform::GameObject> target;
  platform::Vec3 targetOffset{0, 0, 0};
  float distance = 5;
  float maxDistance = 20;
  float minDistance = 0.6f;
  float xSpeed = 5;
  float ySpeed = 5;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  float zoomRate = 10;
  float zoomDampening = 5;
  float rotationSpeedMultiplier = 5;
  float xDeg = 0;
  float yDeg = 0;
  float currentDistance = 0;
  float desiredDistance = 0;
  platform::Quat currentRotation{1, 0, 0, 0};
  platform::Quat desiredRotation{1, 0, 0, 0};
  platform::Quat rotation{1, 0, 0, 0};
  platform::Vec3 position{0, 0, 0};
  float prevTouchDeltaMag = 0;
  float TouchDeltaMag = 0;
  float deltaMagDiff = 0;
  float defaultMinDistance = 0;
  float defaultMaxDistance = 0;
  float timerResetTime = 2;
  bool isEditor = false;
  bool updatingNewPosition = false;  // kept for the scene files; nothing reads it
  platform::Vec3 defaultTargetPosition{0, 0, 0};
  platform::Vec3 currentTargetPosition{0, 0, 0};
  platform::Vec3 desiredTargetPosition{0, 0, 0};
  bool isTargetReset = true;

  GarageCamera() = default;
  GarageCamera(const GarageCamera& other) = default;
  ~GarageCamera() override;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Measures the start state from where the scene placed camera and target:
  // the distance, and the orbit angles of the camera's place around the
  // target (pitch held to the limits). The camera is turned to face the
  // target, so the orbit goes on from exactly where it stands.
  void Init();
  // Back to the start target, its zoom limits and a zoom of 8; steers again.
  void ResetTarget();
  // Focuses a point: orbit angles (pitch x, yaw y), a close zoom in [1, 4].
  // The next drag goes back to the start target (ResetTarget).
  void SetTargetAndRotation(platform::Vec3 angles, const platform::GameObject* newTarget);
  // Brings the angle once into (-360, 360], then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);

  static void reflect(platform::Reflect<GarageCamera>& r);

 private:
  void touchOrbit(bool pressing);
  void mouseOrbit(bool pressing);
  // Touch degrees per pixel and unit of speed: a full-width swipe turns
  // xSpeed x 36 degrees.
  float touchDragFactor() const;
  // Turns by a drag of (dx, dy) at `factor` degrees per unit and speed.
  void turn(float dx, float dy, float factor);
  void apply();

  bool warnedNoTarget_ = false;
};

}  // namespace game
