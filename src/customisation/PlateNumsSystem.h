#pragma once
// Every plate display of a car, for all plate formats, in pairs: entries
// 2t and 2t + 1 are the two displays (front and rear) of format t. It sits
// on the car's object tagged "NumPlate". Whenever the car shows up (in the
// garage or a race) its plates show the player's stored format and number
// (none stored: the first format and the car's default plate) and its flag
// is out when the player chose one.

#include <optional>
#include <vector>

#include "customisation/PlateNums.h"
#include "platform/store/profile_store.h"

namespace game {

inline constexpr const char* kNumPlateTag = "NumPlate";

class PlateNumsSystem : public platform::Component {
 public:
  std::vector<platform::Ref<PlateNums>> Plates;

  int formats() const { return static_cast<int>(Plates.size() / 2); }
  // Display `side` (0 or 1) of format t, or null.
  PlateNums* display(int format, int side) const {
    const long i = 2L * format + side;
    return format >= 0 && i < static_cast<long>(Plates.size()) ? Plates[static_cast<size_t>(i)].get() : nullptr;
  }

  void OnEnable() override;

  static void reflect(platform::Reflect<PlateNumsSystem>& r) { r.field("Plates", &PlateNumsSystem::Plates); }

 private:
  // Read again every time the car is shown.
  std::optional<platform::StoreKey> number_, format_, flag_;
};

}  // namespace game
