/*
 * Ties the settings widgets to the profile store and to the engine's screen and quality services.
 * Start reads the saved values, passes over those out of range, and sets words, underlines and
 * sliders to match; afterwards the handlers change one setting at a time and refresh its display.
 * Two-state switches go through flip, three-way choices through showOne, and applyShadows turns a
 * level into quality settings. CheckSFXVolume stands apart: it reads its volume through readVolume
 * and sets it on the audio source of its own object.
 */
#include "menus/UISettingsManager.h"

#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/store/profile_store.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "profile/keys.h"

namespace game {

namespace {
using platform::GameObject;
using platform::Ref;

// Does nothing when the reference is unset or the object has no text, so a scene may leave out
// labels.
void setWord(const Ref<GameObject>& o, bool on) {
  if (!o) return;
  if (auto* t = o->getComponent<platform::Text>()) t->text = on ? "on" : "off";
}
// The sliders are referenced as game objects, so the widget is looked up at each use. Callers must
// expect null, both for an unset reference and for an object without a slider.
platform::Slider* sliderOf(const Ref<GameObject>& o) { return o ? o->getComponent<platform::Slider>() : nullptr; }

// High shadows: the button always gives 500; a stored mobile level comes back at 100.
constexpr float kHighDistance = 500;
constexpr float kMobileRestoredHighDistance = 100;
}  // namespace

// A missing key gives the fallback silently; only a value that is present but bad is logged. A
// stored 1.5 with fallback 0 returns 0 and one warning. The store is not corrected, so the warning
// comes again at the next read.
float readVolume(platform::World& world, std::string_view key, float fallback) {
  platform::ProfileStore& store = world.store();
  if (!store.HasKey(key)) return fallback;
  const float v = store.GetFloat(key, fallback);
  if (std::isfinite(v) && v >= 0 && v <= 1) return v;
  world.log().warning("Stored " + std::string(key) + " " + std::to_string(v) + " is not a volume from 0 to 1; using " +
                      std::to_string(fallback));
  return fallback;
}

// The accepted range is the slider's own, not a fixed one: on a slider from 0 to 10 a stored 12 is
// logged and replaced by 0, while 7 is shown as it is. A key never stored reads as 0.
void UISettingsManager::restoreSlider(const Ref<GameObject>& slider, std::string_view key) {
  platform::Slider* s = sliderOf(slider);
  if (!s) return;
  float v = world().store().GetFloat(key, 0);
  if (!std::isfinite(v) || v < s->minValue() || v > s->maxValue()) {
    world().log().warning("Stored " + std::string(key) + " " + std::to_string(v) + " is outside its slider; showing 0");
    v = 0;
  }
  s->setValue(v);
}

void UISettingsManager::Start() {
  platform::World& w = world();
  platform::ProfileStore& store = w.store();
  // Only this key decides the underline. Anything but 1, a missing key included, shows hardcore.
  const bool normal = store.GetInt(kNormalDifficulty, 0) == 1;
  setActive(difficultynormaltextLINE, normal);
  setActive(difficultyhardcoretextLINE, !normal);

  restoreSlider(musicSlider, kMusicVolume);
  restoreSlider(sensitivityXSlider, kXSensitivity);
  restoreSlider(sensitivityYSlider, kYSensitivity);
  restoreSlider(mouseSmoothSlider, kMouseSmoothing);

  // Full screen is read from the live screen state; FullScreen does not write it to the store.
  setWord(fullscreentext, w.service<platform::Screen>().fullScreen);
  setWord(showhudtext, store.GetInt(kShowHUD, 0) != 0);
  setWord(tooltipstext, store.GetInt(kToolTips, 0) != 0);
  // The default of 1 makes a ghost setting never stored show as on; Ghost passes the same default
  // to flip.
  setWord(ghosttext, store.GetInt(kGhost, 1) != 0);

  if (platform == Platform::Mobile) {
    // Desktop and mobile keep their levels under separate keys. A level outside 0 to 2 is skipped,
    // which leaves quality settings and underlines alone and also keeps applyShadows from indexing
    // past its table.
    const int level = store.GetInt(kMobileShadows, 0);
    if (level >= 0 && level <= 2) {
      applyShadows(level, kMobileRestoredHighDistance);
      showOne(level, mobileShadowofftextLINE, mobileShadowlowtextLINE, mobileShadowhightextLINE);
    }
  } else if (platform == Platform::Desktop) {
    const int level = store.GetInt(kShadows, 0);
    if (level >= 0 && level <= 2) {
      applyShadows(level, kHighDistance);
      showOne(level, shadowofftextLINE, shadowlowtextLINE, shadowhightextLINE);
    }
  }

  // Counts other than 0 and 1 leave the word as the scene has it, matching vsync, which does not
  // change them either.
  const int vsyncCount = w.service<platform::QualitySettings>().vSyncCount;
  if (vsyncCount == 0 || vsyncCount == 1) setWord(vsynctext, vsyncCount == 1);

  // Unlike the words set above, where any value but 0 reads as on, these are left untouched unless
  // the stored value is exactly 0 or 1. The table holds pointers so the references are not copied.
  const std::pair<std::string_view, const Ref<GameObject>*> words[] = {
      {kInverted, &invertmousetext}, {kMotionBlur, &motionblurtext}, {kAmbientOcclusion, &ambientocclusiontext}};
  for (const auto& [key, word] : words) {
    const int v = store.GetInt(key, 0);
    if (v == 0 || v == 1) setWord(*word, v == 1);
  }

  // Restores the underline only; no quality setting is changed for textures.
  const int textures = store.GetInt(kTextures, 0);
  if (textures >= 0 && textures <= 2) showOne(textures, texturelowtextLINE, texturemedtextLINE, texturehightextLINE);
}

// Copies the slider positions into the fields that the sensitivity handlers store. A missing
// slider leaves its field at the last value.
void UISettingsManager::Update() {
  if (auto* s = sliderOf(sensitivityXSlider)) sliderValueXSensitivity = s->value();
  if (auto* s = sliderOf(sensitivityYSlider)) sliderValueYSensitivity = s->value();
  if (auto* s = sliderOf(mouseSmoothSlider)) sliderValueSmoothing = s->value();
}

// Flips the live state first, then writes the word from the new state.
void UISettingsManager::FullScreen() {
  platform::Screen& screen = world().service<platform::Screen>();
  screen.fullScreen = !screen.fullScreen;
  setWord(fullscreentext, screen.fullScreen);
}

// Stores straight from the slider, with no copy in a field, so no refresh is needed.
void UISettingsManager::MusicSlider() {
  if (auto* s = sliderOf(musicSlider)) world().store().SetFloat(kMusicVolume, s->value());
}

// The slider's change handler runs before this frame's copy of the values:
// refresh first, so the value stored is the one the player let go at.
void UISettingsManager::SensitivityXSlider() {
  Update();
  world().store().SetFloat(kXSensitivity, sliderValueXSensitivity);
}
void UISettingsManager::SensitivityYSlider() {
  Update();
  world().store().SetFloat(kYSensitivity, sliderValueYSensitivity);
}

void UISettingsManager::SensitivitySmoothing() {
  Update();
  platform::ProfileStore& store = world().store();
  store.SetFloat(kMouseSmoothing, sliderValueSmoothing);
  // Reads the value back, so the log shows what the store now holds.
  world().log().info(std::to_string(store.GetFloat(kMouseSmoothing, 0)));
}

// Toggles a stored 0 or 1 and its word together. The absent argument says how a key never stored
// counts: ShowHUD passes none, so its first press reads 0 and stores 1; Ghost passes 1, so its
// first press stores 0 and shows "off".
void UISettingsManager::flip(std::string_view key, const Ref<GameObject>& word, int absent) {
  platform::ProfileStore& store = world().store();
  const int v = store.GetInt(key, absent);
  if (v != 0 && v != 1) return;  // a value of our own it does not know: leave it be
  store.SetInt(key, v == 0 ? 1 : 0);
  // Here v is still the old value, so 0 means the switch has just gone on.
  setWord(word, v == 0);
}

void UISettingsManager::ShowHUD() { flip(kShowHUD, showhudtext); }
void UISettingsManager::MobileSFXMute() { flip(kMobileMuteSfx, mobileSFXtext); }
void UISettingsManager::MobileMusicMute() { flip(kMobileMuteMusic, mobileMusictext); }
void UISettingsManager::ToolTips() { flip(kToolTips, tooltipstext); }
// Must agree with the default in Start. With 0 here, the first press on a fresh profile would
// store 1 under a word that already says "on".
void UISettingsManager::Ghost() { flip(kGhost, ghosttext, 1); }
void UISettingsManager::InvertMouse() { flip(kInverted, invertmousetext); }
void UISettingsManager::MotionBlur() { flip(kMotionBlur, motionblurtext); }
void UISettingsManager::AmbientOcclusion() { flip(kAmbientOcclusion, ambientocclusiontext); }
void UISettingsManager::CameraEffects() { flip(kCameraEffects, cameraeffectstext); }

// The state is kept in the quality settings and not in the store. A count such as 2 matches
// neither branch and stays.
void UISettingsManager::vsync() {
  platform::QualitySettings& q = world().service<platform::QualitySettings>();
  if (q.vSyncCount == 0) {
    q.vSyncCount = 1;
    setWord(vsynctext, true);
  } else if (q.vSyncCount == 1) {
    q.vSyncCount = 0;
    setWord(vsynctext, false);
  }
}

// The two difficulty keys are written as opposites, here and in HardcoreDifficulty, so both must
// change together.
void UISettingsManager::NormalDifficulty() {
  setActive(difficultynormaltextLINE, true);
  setActive(difficultyhardcoretextLINE, false);
  world().store().SetInt(kNormalDifficulty, 1);
  world().store().SetInt(kHardCoreDifficulty, 0);
}

void UISettingsManager::HardcoreDifficulty() {
  setActive(difficultyhardcoretextLINE, true);
  setActive(difficultynormaltextLINE, false);
  world().store().SetInt(kNormalDifficulty, 0);
  world().store().SetInt(kHardCoreDifficulty, 1);
}

// The objects are passed in level order: a for 0, b for 1, c for 2. Any other number would turn
// all three off.
void UISettingsManager::showOne(int chosen, const Ref<GameObject>& a, const Ref<GameObject>& b, const Ref<GameObject>& c) {
  setActive(a, chosen == 0);
  setActive(b, chosen == 1);
  setActive(c, chosen == 2);
}

// The level must be 0 to 2, as it indexes the table unchecked: Start tests it first and the
// buttons pass constants. Level 1 gives 2 cascades and distance 75; level 2 gives 4 cascades and
// highDistance; level 0 turns shadows off.
void UISettingsManager::applyShadows(int level, float highDistance) {
  platform::QualitySettings& q = world().service<platform::QualitySettings>();
  static constexpr int kCascades[] = {0, 2, 4};
  q.shadowCascades = kCascades[level];
  q.shadowDistance = level == 0 ? 0.0f : level == 1 ? 75.0f : highDistance;
  q.shadows = level == 0 ? platform::ShadowQuality::Disable : platform::ShadowQuality::All;
}

// The shadow handlers share three steps: store the level, apply it to the engine, move the
// underline. The highDistance argument has no effect at levels 0 and 1.
void UISettingsManager::ShadowsOff() {
  world().store().SetInt(kShadows, 0);
  applyShadows(0, kHighDistance);
  showOne(0, shadowofftextLINE, shadowlowtextLINE, shadowhightextLINE);
}
void UISettingsManager::ShadowsLow() {
  world().store().SetInt(kShadows, 1);
  applyShadows(1, kHighDistance);
  showOne(1, shadowofftextLINE, shadowlowtextLINE, shadowhightextLINE);
}
void UISettingsManager::ShadowsHigh() {
  world().store().SetInt(kShadows, 2);
  applyShadows(2, kHighDistance);
  showOne(2, shadowofftextLINE, shadowlowtextLINE, shadowhightextLINE);
}
// The mobile handlers differ from the desktop ones in key and underlines only. They do not check
// the platform field, which matters just to Start.
void UISettingsManager::MobileShadowsOff() {
  world().store().SetInt(kMobileShadows, 0);
  applyShadows(0, kHighDistance);
  showOne(0, mobileShadowofftextLINE, mobileShadowlowtextLINE, mobileShadowhightextLINE);
}
void UISettingsManager::MobileShadowsLow() {
  world().store().SetInt(kMobileShadows, 1);
  applyShadows(1, kHighDistance);
  showOne(1, mobileShadowofftextLINE, mobileShadowlowtextLINE, mobileShadowhightextLINE);
}
void UISettingsManager::MobileShadowsHigh() {
  world().store().SetInt(kMobileShadows, 2);
  applyShadows(2, kHighDistance);
  showOne(2, mobileShadowofftextLINE, mobileShadowlowtextLINE, mobileShadowhightextLINE);
}

// The texture handlers store the level and move the underline, nothing more.
void UISettingsManager::TexturesLow() {
  world().store().SetInt(kTextures, 0);
  showOne(0, texturelowtextLINE, texturemedtextLINE, texturehightextLINE);
}
void UISettingsManager::TexturesMed() {
  world().store().SetInt(kTextures, 1);
  showOne(1, texturelowtextLINE, texturemedtextLINE, texturehightextLINE);
}
void UISettingsManager::TexturesHigh() {
  world().store().SetInt(kTextures, 2);
  showOne(2, texturelowtextLINE, texturemedtextLINE, texturehightextLINE);
}

// Publishes the fields and handlers by name. The sliderValue fields are not among them, since
// Update fills them from the sliders.
void UISettingsManager::reflect(platform::Reflect<UISettingsManager>& r) {
  using S = UISettingsManager;
  r.field("platform", &S::platform)
      .field("mobileSFXtext", &S::mobileSFXtext)
      .field("mobileMusictext", &S::mobileMusictext)
      .field("mobileShadowofftextLINE", &S::mobileShadowofftextLINE)
      .field("mobileShadowlowtextLINE", &S::mobileShadowlowtextLINE)
      .field("mobileShadowhightextLINE", &S::mobileShadowhightextLINE)
      .field("fullscreentext", &S::fullscreentext)
      .field("ambientocclusiontext", &S::ambientocclusiontext)
      .field("shadowofftextLINE", &S::shadowofftextLINE)
      .field("shadowlowtextLINE", &S::shadowlowtextLINE)
      .field("shadowhightextLINE", &S::shadowhightextLINE)
      .field("vsynctext", &S::vsynctext)
      .field("motionblurtext", &S::motionblurtext)
      .field("texturelowtextLINE", &S::texturelowtextLINE)
      .field("texturemedtextLINE", &S::texturemedtextLINE)
      .field("texturehightextLINE", &S::texturehightextLINE)
      .field("cameraeffectstext", &S::cameraeffectstext)
      .field("showhudtext", &S::showhudtext)
      .field("tooltipstext", &S::tooltipstext)
      .field("ghosttext", &S::ghosttext)
      .field("difficultynormaltextLINE", &S::difficultynormaltextLINE)
      .field("difficultyhardcoretextLINE", &S::difficultyhardcoretextLINE)
      .field("invertmousetext", &S::invertmousetext)
      .field("musicSlider", &S::musicSlider)
      .field("sensitivityXSlider", &S::sensitivityXSlider)
      .field("sensitivityYSlider", &S::sensitivityYSlider)
      .field("mouseSmoothSlider", &S::mouseSmoothSlider)
      .op("FullScreen", &S::FullScreen)
      .op("MusicSlider", &S::MusicSlider)
      .op("SensitivityXSlider", &S::SensitivityXSlider)
      .op("SensitivityYSlider", &S::SensitivityYSlider)
      .op("SensitivitySmoothing", &S::SensitivitySmoothing)
      .op("ShowHUD", &S::ShowHUD)
      .op("MobileSFXMute", &S::MobileSFXMute)
      .op("MobileMusicMute", &S::MobileMusicMute)
      .op("ToolTips", &S::ToolTips)
      .op("Ghost", &S::Ghost)
      .op("InvertMouse", &S::InvertMouse)
      .op("MotionBlur", &S::MotionBlur)
      .op("AmbientOcclusion", &S::AmbientOcclusion)
      .op("CameraEffects", &S::CameraEffects)
      .op("vsync", &S::vsync)
      .op("NormalDifficulty", &S::NormalDifficulty)
      .op("HardcoreDifficulty", &S::HardcoreDifficulty)
      .op("ShadowsOff", &S::ShadowsOff)
      .op("ShadowsLow", &S::ShadowsLow)
      .op("ShadowsHigh", &S::ShadowsHigh)
      .op("MobileShadowsOff", &S::MobileShadowsOff)
      .op("MobileShadowsLow", &S::MobileShadowsLow)
      .op("MobileShadowsHigh", &S::MobileShadowsHigh)
      .op("TexturesLow", &S::TexturesLow)
      .op("TexturesMed", &S::TexturesMed)
      .op("TexturesHigh", &S::TexturesHigh);
}

// The fallback of 0 means silence until a volume has been stored. The value is returned even when
// the object has no audio source, so Start can log it either way.
float CheckSFXVolume::apply() {
  const float v = readVolume(world(), kSFXVolume, 0);
  if (auto* source = gameObject().getComponent<platform::AudioSource>()) source->setVolume(v);
  return v;
}

void CheckSFXVolume::Start() { world().log().info(std::to_string(apply())); }
// Applies the stored volume again, for use after it has changed; unlike Start, it does not log the
// result.
void CheckSFXVolume::UpdateVolume() { apply(); }

}  // namespace game
