/*
 * Switches the car among three drive modes held in a table. Start reads the stored mode, then a
 * short sequence finds the car, notes its own speed and torque, derives the sport values and
 * applies the mode through checkmode. From then on each button press steps i and calls checkmode
 * again. During a replay the direction turns round: Update reads the active preset and sets i and
 * the label from it.
 */
#include "driving/ModeChanger.h"

#include "platform/ui/translations.h"

#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/profile_store.h"
#include "platform/racing/behavior_presets.h"
#include "platform/racing/race_controller.h"
#include "platform/racing/racing_settings.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"

namespace game {

namespace {
// One row per mode: mode i is row i - 1, so the rows must keep the order of the stored mode
// numbers.
struct Mode {
  int preset;
  const char* label;
  bool sport;
};
// Preset 1 is never chosen by a mode.
constexpr Mode kModes[] = {{0, "КОМФОРТ", false}, {2, "ДРИФТ", false}, {3, "СПОРТ", true}};
constexpr float kNitroOffDimming = 0.35f;
constexpr const char* kModePlaceholder = "{mode}";
}  // namespace

void ModeChanger::Start() {
  // Kept before anything dims the button. Dimming always starts from this value, so 0.8 becomes
  // 0.28 however often it is repeated, and nitro coming on restores 0.8.
  if (platform::Image* button = nitroButton.get()) nitroAlpha_ = button->color.w;
  StartSequence(waitandfind());
  // Set in time for the sequence just started, which waits 0.1 s before it uses i.
  i = world().store().GetInt(kDriveMode, 1);
}

void ModeChanger::showNitro(bool on) {
  if (platform::Image* button = nitroButton.get()) button->color.w = on ? nitroAlpha_ : nitroAlpha_ * kNitroOffDimming;
  platform::Text* label = nitroLabel.get();
  if (!label) return;
  if (on || nitroOff.empty()) {
    label->setText(nitroOn);
    return;
  }
  const int language = world().store().GetInt(kLanguage, 0);
  // A language number outside the list takes the first entry. The list is not empty at this point,
  // and the text is a copy, so the stored one keeps its placeholder for the next call.
  std::string text = nitroOff[language >= 0 && static_cast<size_t>(language) < nitroOff.size() ? static_cast<size_t>(language) : 0];
  for (const Mode& m : kModes)
    if (m.sport)
      if (size_t at = text.find(kModePlaceholder); at != std::string::npos)
        text.replace(at, std::string_view(kModePlaceholder).size(), world().service<platform::Translations>().show(m.label, language));
  label->setText(text);
}

platform::Sequence ModeChanger::waitandfind() {
  co_await platform::WaitSeconds(0.1);
  platform::GameObject* player = world().findWithTag("Player");
  car = player ? player->getComponent<platform::VehicleController>() : nullptr;
  if (platform::VehicleController* c = car.get()) {
    // These must be the car's untouched values, read before checkmode first writes to it. A top
    // speed of 200 gives a sport speed of 260.
    defspeed = c->maxspeed;
    deftor = c->maxEngineTorque;
    sportspeed = defspeed + defspeed / 100 * 30;
    sporttor = deftor + deftor / 100 * 30;
  } else {
    world().log().warning("ModeChanger: no car tagged 'Player'; the modes change only the handling");
  }
  checkmode();
}

namespace {
bool replaying() {
  const platform::RaceController* race = platform::RaceController::Instance();
  return race && race->replaying();
}
}  // namespace

void ModeChanger::Update() {
  if (!replaying()) return;
  const platform::RacingSettings& settings = world().service<platform::RacingSettings>();
  if (!settings.overrideBehavior) return;
  for (int m = 1; m <= 3; ++m) {
    // Finds the mode from its preset: preset 3 gives mode 3. A preset that no row uses leaves i
    // and the label alone.
    if (kModes[m - 1].preset != settings.behaviorSelectedIndex || m == i) continue;
    i = m;
    if (platform::Text* t = txt.get()) t->setText(kModes[m - 1].label);
  }
}

void ModeChanger::onmodechanged() {
  if (replaying()) return;
  i = i == 3 ? 1 : i + 1;
  checkmode();
}

void ModeChanger::checkmode() {
  // The stored number is not checked when read; one outside the table changes nothing rather than
  // reading past it.
  if (i < 1 || i > 3) return;
  const Mode& m = kModes[i - 1];
  platform::selectBehaviorPreset(world(), m.preset);
  if (platform::Text* t = txt.get()) t->setText(m.label);
  showNitro(m.sport);
  platform::VehicleController* c = car.get();
  // The preset, label and nitro button are already set, so a missing car loses only its own
  // values.
  if (!c) return;
  // Written from the saved values, not scaled from the current ones, so going round the modes
  // never compounds the 30 %.
  c->maxspeed = m.sport ? sportspeed : defspeed;
  c->useNOS = m.sport;
  c->useTurbo = m.sport;
  c->maxEngineTorque = m.sport ? sporttor : deftor;
}

void ModeChanger::reflect(platform::Reflect<ModeChanger>& r) {
  r.field("car", &ModeChanger::car)
      .field("txt", &ModeChanger::txt)
      .field("defspeed", &ModeChanger::defspeed)
      .field("deftor", &ModeChanger::deftor)
      .field("sportspeed", &ModeChanger::sportspeed)
      .field("sporttor", &ModeChanger::sporttor)
      .field("i", &ModeChanger::i)
      .field("nitroButton", &ModeChanger::nitroButton)
      .field("nitroLabel", &ModeChanger::nitroLabel)
      .field("nitroOn", &ModeChanger::nitroOn)
      .field("nitroOff", &ModeChanger::nitroOff)
      .op("onmodechanged", &ModeChanger::onmodechanged)
      .op("checkmode", &ModeChanger::checkmode);
}

}  // namespace game
