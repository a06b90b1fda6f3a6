#pragma once
// The menu screen: its sub-menus, the settings panels and their tab
// underlines, the camera's two positions, the menu sounds, the theme choice,
// quitting, and loading another scene in the background behind a loading
// screen with a progress bar and an optional "press a key" prompt.

#include <memory>
#include <string>

#include "menus/ThemedUI.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sequence.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

enum class Theme { custom1 = 0, custom2 = 1, custom3 = 2 };

class UIMenuManager : public platform::Component {
 public:
  platform::Ref<platform::Animator> CameraObject;
  platform::Ref<platform::GameObject> mainMenu, firstMenu, playMenu, exitMenu, extrasMenu;
  Theme theme = Theme::custom1;
  int themeIndex = 0;
  platform::Ref<ThemedUIData> themeController;
  platform::Ref<platform::GameObject> mainCanvas;
  platform::Ref<platform::GameObject> PanelControls, PanelVideo, PanelGame, PanelKeyBindings, PanelMovement, PanelCombat,
      PanelGeneral;
  platform::Ref<platform::GameObject> lineGame, lineVideo, lineControls, lineKeyBindings, lineMovement, lineCombat, lineGeneral;
  bool waitForInput = true;
  platform::Ref<platform::GameObject> loadingMenu;
  platform::Ref<platform::Slider> loadingBar;
  platform::Ref<platform::Text> loadPromptText;
  // A key name as the input knows it ("return", "space", "e").
  std::string userPromptKey = "return";
  platform::Ref<platform::AudioSource> hoverSound, sliderSound, swooshSound;

  void Start() override;

  void PlayCampaign();
  void PlayCampaignMobile();
  void ReturnMenu();
  void DisablePlayCampaign();
  void AreYouSure();
  void AreYouSureMobile();
  void ExtrasMenu();
  void QuitGame();

  void Position1();
  void Position2();

  void DisablePanels();
  void GamePanel();
  void VideoPanel();
  void ControlsPanel();
  void MovementPanel();
  void CombatPanel();
  void GeneralPanel();
  void KeyBindingsPanel();

  void PlayHover();
  void PlaySFXHover();
  void PlaySwoosh();

  void SetThemeColors();
  // Picks a theme by number (the theme buttons, which then apply it).
  void ChooseTheme(int index);
  void LoadScene(std::string scene);

  static void reflect(platform::Reflect<UIMenuManager>& r);

 private:
  platform::Sequence LoadAsynchronously(std::string sceneName);
};

}  // namespace game
