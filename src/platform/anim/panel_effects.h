#pragma once
// A results panel's effects, driven by messages sent to the panel and all
// under it (BroadcastMessage), on the real clock so a paused game still
// shows them:
//
//   "Animate"    each SlideIn starts from `offset` away from where the
//                layout rests it and glides into place over `seconds`; there
//                it sends "StartCounting" to everything under it
//   "GetNumber"  each CountUpText takes the number its text shows as its
//                target and shows "0"; on "StartCounting" it counts up to
//                the target over `seconds`, ticking its sound source (if
//                any) as the digits change, and ends on the target as a
//                whole number
//
// The figures must be written into the texts before "GetNumber" is sent.

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class SlideIn : public Component {
 public:
  Vec2 offset{-1200, 0};  // canvas units from the resting place
  float seconds = 0.5f;

  void Animate();
  bool moving() const { return moving_; }
  void Update() override;
  static void reflect(Reflect<SlideIn>& r);

 private:
  bool moving_ = false;
  float elapsed_ = 0;
  Vec2 rest_{0, 0};
};

class CountUpText : public Component {
 public:
  float seconds = 1;
  float tickEvery = 0.06f;  // seconds between the counting sound's ticks

  void GetNumber();
  void StartCounting();
  bool counting() const { return counting_; }
  float target() const { return target_; }
  void Update() override;
  static void reflect(Reflect<CountUpText>& r);

 private:
  void show(float value);
  float target_ = 0;
  float elapsed_ = 0;
  float sinceTick_ = 0;
  bool counting_ = false;
};

}  // namespace platform
