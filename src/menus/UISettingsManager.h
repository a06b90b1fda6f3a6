#pragma once
// The settings menu: every switch, multi-way choice and slider of the
// settings panels, kept in the profile store and shown again when the menu
// starts. Shadows, vertical sync and full screen act on the engine at once.
// Also CheckSFXVolume, which sets its own sound source from "SFXVolume".

#include <string_view>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace game {

enum class Platform { Desktop = 0, Mobile = 1 };

class UISettingsManager : public platform::Component {
 public:
  Platform platform = Platform::Desktop;
  platform::Ref<platform::GameObject> mobileSFXtext, mobileMusictext;
  platform::Ref<platform::GameObject> mobileShadowofftextLINE, mobileShadowlowtextLINE, mobileShadowhightextLINE;
  platform::Ref<platform::GameObject> fullscreentext, ambientocclusiontext;
  platform::Ref<platform::GameObject> shadowofftextLINE, shadowlowtextLINE, shadowhightextLINE;
  platform::Ref<platform::GameObject> vsynctext, motionblurtext;
  platform::Ref<platform::GameObject> texturelowtextLINE, texturemedtextLINE, texturehightextLINE;
  platform::Ref<platform::GameObject> cameraeffectstext, showhudtext, tooltipstext;
  // The ghost of the best run in time attack and one-way; on unless turned off.
  platform::Ref<platform::GameObject> ghosttext;
  platform::Ref<platform::GameObject> difficultynormaltextLINE, difficultyhardcoretextLINE;
  platform::Ref<platform::GameObject> invertmousetext;
  platform::Ref<platform::GameObject> musicSlider, sensitivityXSlider, sensitivityYSlider, mouseSmoothSlider;

  float sliderValueXSensitivity = 0, sliderValueYSensitivity = 0, sliderValueSmoothing = 0;

  void Start() override;
  void Update() override;

  void FullScreen();
  void MusicSlider();
  void SensitivityXSlider();
  void SensitivityYSlider();
  void SensitivitySmoothing();
  void ShowHUD();
  void MobileSFXMute();
  void MobileMusicMute();
  void ToolTips();
  void Ghost();
  void InvertMouse();
  void MotionBlur();
  void AmbientOcclusion();
  void CameraEffects();
  void vsync();
  void NormalDifficulty();
  void HardcoreDifficulty();
  void ShadowsOff();
  void ShadowsLow();
  void ShadowsHigh();
  void MobileShadowsOff();
  void MobileShadowsLow();
  void MobileShadowsHigh();
  void TexturesLow();
  void TexturesMed();
  void TexturesHigh();

  static void reflect(platform::Reflect<UISettingsManager>& r);

 private:
  void flip(std::string_view key, const platform::Ref<platform::GameObject>& word, int absent = 0);
  void showOne(int chosen, const platform::Ref<platform::GameObject>& a, const platform::Ref<platform::GameObject>& b,
               const platform::Ref<platform::GameObject>& c);
  void applyShadows(int level, float highDistance);
  void restoreSlider(const platform::Ref<platform::GameObject>& slider, std::string_view key);
};

class CheckSFXVolume : public platform::Component {
 public:
  void Start() override;
  void UpdateVolume();

  static void reflect(platform::Reflect<CheckSFXVolume>& r) { r.op("UpdateVolume", &CheckSFXVolume::UpdateVolume); }

 private:
  float apply();
};

// A stored volume, or `fallback` (with one log line) when it is not a number
// from 0 to 1: a damaged value must not blast or silence the game.
float readVolume(platform::World& world, std::string_view key, float fallback);

}  // namespace game
