#pragma once
// Small interface behaviours the scenes attach to their objects: a title
// that keeps changing font and colour, button helpers, timed show/hide
// helpers, the avatar picker, and two object helpers (follow a target,
// face the camera).

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"
#include "platform/render/camera.h"
#include "platform/ui/color32.h"
#include "platform/ui/pointer.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

// Every `waittime` seconds picks another font and colour for MainText.
// The last font and the last colour of the lists are never picked.
class ChangerText : public platform::Component {
 public:
  float waittime = 1;
  platform::Ref<platform::Text> MainText;
  std::vector<std::string> Fonts;
  std::vector<platform::Color32> Colors;
  int f = 0, c = 0, lf = 0, lc = 0;

  void Start() override { startchangingtxt(); }
  // One more change cycle, running alongside any others.
  void startchangingtxt();

  static void reflect(platform::Reflect<ChangerText>& r) {
    r.field("waittime", &ChangerText::waittime, platform::atLeast(0))
        .field("MainText", &ChangerText::MainText)
        .field("Fonts", &ChangerText::Fonts)
        .field("Colors", &ChangerText::Colors)
        .op("startchangingtxt", &ChangerText::startchangingtxt);
  }

 private:
  platform::Sequence cycle();
  int draw(size_t count);
};

// A click makes its button unusable for 0.3 s.
class Inactive : public platform::Component {
 public:
  void onlickbutton();
  static void reflect(platform::Reflect<Inactive>& r) { r.op("onlickbutton", &Inactive::onlickbutton); }
};

// Hides a list of objects when it starts and shows them `waitsecs` later.
class UIDisabler : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> Disable;
  float waitsecs = 0;

  void Start() override;
  void disablepls();

  static void reflect(platform::Reflect<UIDisabler>& r) {
    r.field("Disable", &UIDisabler::Disable).field("waitsecs", &UIDisabler::waitsecs, platform::atLeast(0)).op("disablepls", &UIDisabler::disablepls);
  }
};

// A click shows the black-out, plays its "BlackOut" state and hides it `secs` later.
class BlackOuter : public platform::Component {
 public:
  platform::Ref<platform::GameObject> BlackOut;
  float secs = 1;

  void OnClick();
  void Enabler();

  static void reflect(platform::Reflect<BlackOuter>& r) {
    r.field("BlackOut", &BlackOuter::BlackOut)
        .field("secs", &BlackOuter::secs, platform::atLeast(0))
        .op("OnClick", &BlackOuter::OnClick)
        .op("Enabler", &BlackOuter::Enabler);
  }
};

// The avatar picker: the chosen picture in the main icon and a tick beside it.
class Avatars : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> ticks;
  platform::Ref<platform::Image> mainicon;
  std::vector<platform::Picture> MainIconImages;

  void Start() override;
  void ChangeImage(int i);

  static void reflect(platform::Reflect<Avatars>& r) {
    r.field("ticks", &Avatars::ticks)
        .field("mainicon", &Avatars::mainicon)
        .field("MainIconImages", &Avatars::MainIconImages)
        .op("ChangeImage", &Avatars::ChangeImage);
  }
};

// A keyboard shortcut for the button on its object: the named input button
// ("Submit" is the return key, "Cancel" escape, "Jump" space, else a key name).
class KX_UIKeyEnter : public platform::Component {
 public:
  std::string inputName = "Submit";
  platform::Ref<platform::Button> button;

  void Start() override;
  void Update() override;

  static void reflect(platform::Reflect<KX_UIKeyEnter>& r) { r.field("inputName", &KX_UIKeyEnter::inputName); }
};

// The framework's click sound on every click of its element, heard over a pause.
class KX_UIButtonSound : public platform::Component, public platform::PointerHandler {
 public:
  platform::Ref<platform::AudioSource> clickSound;

  void OnPointerClick(const platform::PointerData&) override;

  static void reflect(platform::Reflect<KX_UIButtonSound>&) {}
};

// Keeps its starting distance to the target (the main camera when none is set).
class FollowTarget : public platform::Component {
 public:
  platform::Ref<platform::GameObject> target;
  bool enable = false;
  platform::Vec3 playerOffset{0, 0, 0};

  void Start() override;
  void Update() override;

  static void reflect(platform::Reflect<FollowTarget>& r) {
    r.field("target", &FollowTarget::target).field("enable", &FollowTarget::enable);
  }
};

// Turns its forward axis to the camera (the main camera when none is set),
// once or every frame.
class LookAtCamera : public platform::Component {
 public:
  platform::Ref<platform::Camera> lookAtCamera;
  bool lookOnlyOnce = false;

  void Start() override;
  void Update() override;
  void LookCam();

  static void reflect(platform::Reflect<LookAtCamera>& r) {
    r.field("lookAtCamera", &LookAtCamera::lookAtCamera).field("lookOnlyOnce", &LookAtCamera::lookOnlyOnce);
  }
};

}  // namespace game
