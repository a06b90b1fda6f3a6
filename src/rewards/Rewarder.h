#pragma once
// One step of the free ladder: what it pays. A step pays one kind only, the
// first set of cash, keys, car; with none set it pays nothing but still counts.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

class Rewarder : public platform::Component {
 public:
  bool Cash = false;
  bool Keys = false;
  bool Car = false;
  int CashAmount = 0;
  int KeysAmount = 0;
  std::string CarsName;  // the identity of the car given

  static void reflect(platform::Reflect<Rewarder>& r) {
    r.field("Cash", &Rewarder::Cash)
        .field("Keys", &Rewarder::Keys)
        .field("Car", &Rewarder::Car)
        .field("CashAmount", &Rewarder::CashAmount)
        .field("KeysAmount", &Rewarder::KeysAmount)
        .field("CarsName", &Rewarder::CarsName);
  }
};

}  // namespace game
