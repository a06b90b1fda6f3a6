#pragma once
// What the garage needs of its rental panel: a refresh each time it shows a
// car the player does not own. The rental behaviour itself lives with the
// rewards, which build on the garage, so the garage knows only this.

#include "platform/engine/component.h"

namespace game {

class RentalPanel : public platform::Component {
 public:
  // Price, rentals left and the rent button for the garage's shown car.
  virtual void ChangeRentACarPrice() = 0;

 protected:
  RentalPanel() = default;
  RentalPanel(const RentalPanel&) = default;
};

}  // namespace game
