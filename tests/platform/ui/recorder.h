/*
 * Stands in for game behaviour in scene-call tests: each setter op stores its argument in a public
 * field that the test reads afterwards. The ops cover int, string, float, bool, object, component
 * and no argument. A world knows the type only once registerRecorder has run on it.
 */
#pragma once
// A behaviour for interface tests: remembers what scene calls gave it.

#include <stdexcept>
#include <string>

#include "platform/engine/reflection.h"
#include "platform/ui/widgets.h"

namespace ui_test {

struct Recorder : platform::Component {
  int count = 0;
  std::string name;
  float rate = 0;
  bool flag = false;
  // Not owned; null also before any call.
  platform::GameObject* picked = nullptr;
  platform::Slider* slider = nullptr;
  // A count, so a repeated call shows.
  int pokes = 0;

  void SetCount(int v) { count = v; }
  void SetName(const std::string& v) { name = v; }
  void SetRate(float v) { rate = v; }
  void SetFlag(bool v) { flag = v; }
  void Pick(platform::GameObject* o) { picked = o; }
  void UseSlider(platform::Slider* s) { slider = s; }
  void Poke() { ++pokes; }
  // Lets a test see how a throwing op is handled.
  void Fail() { throw std::runtime_error("the shop is closed"); }

  static void reflect(platform::Reflect<Recorder>& r) {
    r.op("SetCount", &Recorder::SetCount)
        .op("SetName", &Recorder::SetName)
        .op("SetRate", &Recorder::SetRate)
        .op("SetFlag", &Recorder::SetFlag)
        .op("Pick", &Recorder::Pick)
        .op("UseSlider", &Recorder::UseSlider)
        .op("Poke", &Recorder::Poke)
        .op("Fail", &Recorder::Fail);
  }
};

inline void registerRecorder(platform::World& world) { world.registry().add<Recorder>("Recorder"); }

}  // namespace ui_test
