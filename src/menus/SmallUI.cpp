/*
 * Drives small interface effects on the behaviour's own object or on references set in the scene.
 * Delayed work goes through Invoke or a sequence, so a click handler returns at once and the
 * second half, such as re-enabling a button or hiding the black-out, runs later. Referenced
 * objects are tested before use, so an unset one skips its step. The avatar choice is the one
 * thing kept in the profile store.
 */
#include "menus/SmallUI.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/racing/racing_settings.h"
#include "platform/store/profile_store.h"
#include "profile/keys.h"

namespace game {

// ChangerText ---------------------------------------------------------------

void ChangerText::startchangingtxt() { StartSequence(cycle()); }

int ChangerText::draw(size_t count) {
  // 0 to count - 2: the last entry is never picked (0 for a one-entry list).
  return world().random().range(0, static_cast<int>(count) - 1);
}

platform::Sequence ChangerText::cycle() {
  if (Fonts.empty() || Colors.empty()) {
    world().log().warning("ChangerText on '" + gameObject().path() + "' needs at least one font and one colour");
    co_return;
  }
  for (;;) {
    // The wait comes first, so the scene's own font and colour stay for the first waittime
    // seconds.
    co_await platform::WaitSeconds{waittime};
    f = draw(Fonts.size());
    c = draw(Colors.size());
    // At most one redraw happens per cycle, and the colour gets it only when the font was new, so
    // a repeat can still come through. With lf and lc at 0, drawing 0 and 0 redraws the font alone
    // and keeps colour 0.
    if (f == lf)
      f = draw(Fonts.size());
    else if (c == lc)
      c = draw(Colors.size());
    lf = f;
    lc = c;
    if (MainText) {
      MainText->font = Fonts[static_cast<size_t>(f)];
      MainText->color = Colors[static_cast<size_t>(c)].toFloat();
    }
  }
}

// Buttons and timed show/hide -------------------------------------------------

void Inactive::onlickbutton() {
  auto* button = gameObject().getComponent<platform::Button>();
  if (!button) return;
  button->interactable = false;
  // The delayed call holds a Ref and tests it, since the button may be gone 0.3 s later.
  platform::Ref<platform::Button> held = button;
  Invoke(0.3, [held] {
    if (held) held->interactable = true;
  });
}

void UIDisabler::Start() {
  for (auto& o : Disable)
    if (o) o->SetActive(false);
  Invoke(waitsecs, [this] { disablepls(); });
}

void UIDisabler::disablepls() {
  for (auto& o : Disable)
    if (o) o->SetActive(true);
}

void BlackOuter::OnClick() {
  if (!BlackOut) return;
  BlackOut->SetActive(true);
  if (auto* anim = BlackOut->getComponent<platform::Animator>()) anim->Play("BlackOut");
  Invoke(secs, [this] { Enabler(); });
}

void BlackOuter::Enabler() {
  if (BlackOut) BlackOut->SetActive(false);
}

// Avatars -----------------------------------------------------------------------

void Avatars::Start() {
  int stored = world().store().GetInt(kAvatarImage, 0);
  if (stored < 0 || static_cast<size_t>(stored) >= MainIconImages.size()) {
    // Zero is also the default, so an empty avatar list gives no warning for it.
    if (stored != 0)
      world().log().warning("Stored AvatarImage " + std::to_string(stored) + " is not one of the " +
                            std::to_string(MainIconImages.size()) + " avatars; using 0");
    stored = 0;
  }
  ChangeImage(stored);
}

void Avatars::ChangeImage(int i) {
  world().store().SetInt(kAvatarImage, i);
  if (mainicon && i >= 0 && static_cast<size_t>(i) < MainIconImages.size()) mainicon->sprite = MainIconImages[static_cast<size_t>(i)];
  // The whole list is walked so the previous choice loses its tick; an i outside the list leaves
  // them all off.
  for (size_t j = 0; j < ticks.size(); ++j) {
    if (!ticks[j]) continue;
    ticks[j]->SetActive(false);
    if (static_cast<int>(j) == i) ticks[j]->SetActive(true);
  }
}

// Keyboard shortcut and click sound ---------------------------------------------

namespace {
platform::Key keyOfInput(const std::string& name) {
  if (name == "Submit") return platform::Key::Return;
  if (name == "Cancel") return platform::Key::Escape;
  if (name == "Jump") return platform::Key::Space;
  return platform::keyFromName(name);
}
}  // namespace

void KX_UIKeyEnter::Start() {
  button = gameObject().getComponent<platform::Button>();
  if (keyOfInput(inputName) == platform::Key::None)
    world().log().warning("KX_UIKeyEnter on '" + gameObject().path() + "': no input button named '" + inputName + "'");
}

void KX_UIKeyEnter::Update() {
  // The name is looked up every frame, so an inputName changed at run time takes effect at once;
  // the warning in Start is not repeated.
  const platform::Key key = keyOfInput(inputName);
  if (button && key != platform::Key::None && world().service<platform::Input>().getKeyDown(key)) button->click();
}

void KX_UIButtonSound::OnPointerClick(const platform::PointerData&) {
  platform::World& w = world();
  platform::Camera* camera = platform::Camera::main(w);
  if (!camera) return;
  const platform::AudioClip& clip = w.service<platform::RacingSettings>().buttonClick;
  platform::AudioSource* source = platform::RacingSettings::createAudioSource(camera->gameObject(), clip.name, clip, 1, false, true,
                                                                              true, 0, 0);
  if (source) source->ignoreListenerPause = true;
  clickSound = source;
}

// Object helpers ----------------------------------------------------------------

void FollowTarget::Start() {
  if (target) {
    enable = true;
  } else if (platform::Camera* camera = platform::Camera::main(world())) {
    target = &camera->gameObject();
  } else {
    world().log().info("FollowTarget needs a target to be assigned");
    enable = false;
  }
  // The offset is target minus own position: a target at 10 and this object at 4 give 6. Update
  // subtracts it again, so a target moved to 12 puts this object at 8.
  if (enable && target) playerOffset = target->transform().position() - transform().position();
}

void FollowTarget::Update() {
  if (enable && target) transform().setPosition(target->transform().position() - playerOffset);
}

void LookAtCamera::Start() {
  if (!lookAtCamera) lookAtCamera = platform::Camera::main(world());
  if (lookOnlyOnce) LookCam();
}

void LookAtCamera::Update() {
  if (!lookOnlyOnce) LookCam();
}

void LookAtCamera::LookCam() {
  if (lookAtCamera) transform().lookAt(lookAtCamera->transform().position());
}

}  // namespace game
