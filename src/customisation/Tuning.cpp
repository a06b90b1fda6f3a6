/*
 * Carries plate and flag choices between the profile, the shown car and the panel. findplate is
 * the full pass: it reads the stored format and number, lets SetPlateType and CheckFlags update
 * displays, ticks and flag, then has showPlates write the number. The setters store a choice
 * before they refresh the ticks, because the tick methods read it back from the store. Methods
 * that store a choice take the car from the registry again, while the Check methods use the car
 * already held and look one up only if there is none.
 */
#include "customisation/Tuning.h"

#include "customisation/AdditionalTuning.h"
#include "customisation/PlateNumsSystem.h"
#include "customisation/plate_layout.h"
#include "customisation/stored_choices.h"
#include "platform/core/log.h"
#include "platform/engine/world.h"
#include "platform/racing/body_paint.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/racing/vehicle_scene_manager.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "profile/keys.h"

namespace game {

namespace {
// Searches depth first, starting with the object itself. An inactive object ends its branch, so a
// tagged object below a hidden parent is not found.
platform::GameObject* findActiveTagged(platform::GameObject& o, std::string_view tag) {
  if (!o.activeInHierarchy()) return nullptr;
  if (o.compareTag(tag)) return &o;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (auto* found = findActiveTagged(o.child(i), tag)) return found;
  return nullptr;
}

}  // namespace

PlateNumsSystem* plateSystemOf(platform::GameObject& car) {
  // The car's own tree comes first; the scene-wide search below is used only when this car has no
  // active tagged object.
  platform::GameObject* holder = findActiveTagged(car, kNumPlateTag);
  // The first active one in the scene, as the garage keeps only the shown car active.
  if (!holder && car.world()) holder = car.world()->findWithTag(kNumPlateTag);
  return holder ? holder->getComponent<PlateNumsSystem>() : nullptr;
}

// Works in order: switch the displays, settle the pair, then write. The number goes only to the
// pair, so a car without displays for the format gets two empty entries and no text.
std::vector<platform::Ref<PlateNums>> showPlates(platform::GameObject& car, int format, const std::string& number) {
  std::vector<platform::Ref<PlateNums>> pair(2);
  PlateNumsSystem* system = plateSystemOf(car);
  auto* extra = car.getComponent<AdditionalTuning>();
  if (system) {
    // Goes through all formats, not just the chosen one, so the pair shown before is hidden.
    for (int j = 0; j < system->formats(); ++j)
      for (int side = 0; side < 2; ++side)
        if (PlateNums* d = system->display(j, side)) d->gameObject().SetActive(j == format);
    // Both sides must exist. With one missing, the returned pair stays empty and the car's
    // recorded Plates are left as they were.
    if (system->display(format, 0) && system->display(format, 1)) {
      pair = {system->display(format, 0), system->display(format, 1)};
      if (extra) extra->Plates = pair;
    }
  }
  // A number that does not fit gives no layout: the pair is still shown and returned, with the
  // texts it already had.
  if (auto texts = plateLayout(format, number))
    for (auto& display : pair)
      if (display) display->write(*texts);
  return pair;
}

// The car is looked up when the delay ends, not now, so one registered in the meantime is found.
void Tuning::Start() { Invoke(kFirstShowDelay, [this] { applyplatesnums(); }); }

bool Tuning::refreshCar() {
  platform::VehicleSceneManager* registry = ZPTsm ? ZPTsm.get() : platform::VehicleSceneManager::Instance();
  car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (!car) world().log().warning("Tuning: there is no car on show to tune");
  return car;
}

std::string Tuning::identity() const { return car ? car->gameObject().name() : std::string(); }

void Tuning::findplate() {
  if (!refreshCar()) return;
  platform::ProfileStore& store = world().store();
  const std::string id = identity();
  // A missing or unusable format reads as 0, and SetPlateType below stores that 0, so the next
  // read finds a valid value.
  const int format = readStoredIndex(store, plateTypeKey(id), kPlateFormats, 0, world().log());
  auto* extra = car->gameObject().getComponent<AdditionalTuning>();
  const std::string number = readStoredUtf8(store, plateNumKey(id), extra ? extra->DefaultPlate : "", world().log());
  SetPlateType(format);
  CheckFlags();
  // Comes after SetPlateType, which switches displays but writes no number; this call fills in the
  // texts and gives the current pair.
  Plates = showPlates(car->gameObject(), format, number);
}

void Tuning::SetPlateType(int x) {
  if (!refreshCar()) return;
  // Must come before CheckTicks, which reads the format from the store and would otherwise tick
  // the previous one.
  world().store().SetInt(plateTypeKey(identity()), x);
  if (PlateNumsSystem* system = plateSystemOf(car->gameObject()))
    for (int j = 0; j < system->formats(); ++j)
      for (int side = 0; side < 2; ++side)
        if (PlateNums* d = system->display(j, side)) d->gameObject().SetActive(j == x);
  // Other scenes get the display switch above, but not the sample text or the ticks.
  if (world().scenes().activeSceneName() != kGarageScene) return;
  if (const char* sample = plateSample(x))
    if (TextHolder) TextHolder->setText(sample);
  CheckTicks();
}

// Runs findplate twice: first to take the current car, whose name forms the key, then to show the
// number just stored. The check for a car has to follow the first run, since that is what sets it.
void Tuning::ok(platform::GameObject* nums) {
  findplate();
  if (!car || !nums) return;
  std::string typed;
  if (auto* field = nums->getComponent<platform::InputField>()) {
    typed = field->text;
    field->text.clear();
  } else if (auto* text = nums->getComponent<platform::Text>()) {
    typed = text->text;
    text->setText("");
  }
  world().store().SetString(plateNumKey(identity()), typed);
  findplate();
}

void Tuning::CheckTicks() {
  if (!car && !refreshCar()) return;
  const int format = readStoredIndex(world().store(), plateTypeKey(identity()), kPlateFormats, 0, world().log());
  // Tick i stands for format i, so stored format 2 lights the third tick and clears the others.
  for (size_t i = 0; i < Ticks.size(); ++i) setActive(Ticks[i], static_cast<int>(i) == format);
}

void Tuning::showFlagPicture(int flag) {
  // The sign is tested before the cast, as a negative number would turn into a huge index. A
  // number without a picture leaves the material unchanged.
  if (flag < 0 || static_cast<size_t>(flag) >= FlagsImg.size()) {
    world().log().warning("Tuning: there is no flag picture " + std::to_string(flag));
    return;
  }
  if (Flag) Flag->mainTexture = FlagsImg[static_cast<size_t>(flag)].name;
}

void Tuning::CheckFlags() {
  if (!car && !refreshCar()) return;
  auto* extra = car->gameObject().getComponent<AdditionalTuning>();
  // The flag object belongs to the car, so it is taken again here; a car without AdditionalTuning
  // gives null.
  FlagGo = extra ? extra->_Flag.get() : nullptr;
  const int flag = storedFlag(world().log());
  // With -1 the material keeps its last picture and only the flag object is hidden.
  if (flag != -1) showFlagPicture(flag);
  setActive(FlagGo, flag != -1);
  CheckTickFlag();
}

void Tuning::ChangeFlag(int x) {
  if (!refreshCar()) return;
  auto* extra = car->gameObject().getComponent<AdditionalTuning>();
  FlagGo = extra ? extra->_Flag.get() : nullptr;
  if (x != -1) showFlagPicture(x);
  setActive(FlagGo, x != -1);
  world().store().SetInt(flagTypeKey(identity()), x);
  CheckTickFlag();
}

int Tuning::storedFlag(platform::Log& log) {
  // With four pictures, 0 to 3 are valid; a stored 4 is logged and read as -1.
  return readStoredIndex(world().store(), flagTypeKey(identity()), FlagsImg.size(), -1, log);
}

void Tuning::CheckTickFlag() {
  if (!car && !refreshCar()) return;
  // CheckFlags has said it if the stored flag is a bad one.
  platform::Log quiet;
  quiet.setKeepLines(false);
  const int flag = storedFlag(quiet);
  // With -1 no index matches, so this loop clears every tick. The last one must be lit after it,
  // or it would be cleared again.
  for (size_t i = 0; i < FlagsTick.size(); ++i) setActive(FlagsTick[i], static_cast<int>(i) == flag);
  // The last tick also marks "no flag".
  if (flag == -1 && !FlagsTick.empty()) setActive(FlagsTick.back(), true);
}

void Tuning::reflect(platform::Reflect<Tuning>& r) {
  r.field("car", &Tuning::car)
      .field("Plates", &Tuning::Plates)
      .field("ZPTsm", &Tuning::ZPTsm)
      .field("Ticks", &Tuning::Ticks)
      .field("TextHolder", &Tuning::TextHolder)
      .field("FlagsTick", &Tuning::FlagsTick)
      .field("FlagsImg", &Tuning::FlagsImg)
      .field("Flag", &Tuning::Flag)
      .field("FlagGo", &Tuning::FlagGo)
      .op("applyplatesnums", &Tuning::applyplatesnums)
      .op("findplate", &Tuning::findplate)
      .op("SetPlateType", &Tuning::SetPlateType)
      .op("ok", &Tuning::ok)
      .op("ChangeFlag", &Tuning::ChangeFlag)
      .op("CheckFlags", &Tuning::CheckFlags)
      .op("CheckTicks", &Tuning::CheckTicks)
      .op("CheckTickFlag", &Tuning::CheckTickFlag);
}

}  // namespace game
