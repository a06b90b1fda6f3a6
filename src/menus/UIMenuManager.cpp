/*
 * Runs the menu by switching scene objects on and off, so what is on show is held by the scene's
 * active states and not by a variable here. Start sets the opening view and copies the chosen
 * theme's colours into the shared theme asset, from which the themed elements paint themselves.
 * Buttons reach the handlers by the names published in reflect. LoadScene starts a sequence that
 * spans many frames: it swaps the canvas for the loading screen and holds the new scene back until
 * the load is nearly done and, if asked for, the player confirms.
 */
#include "menus/UIMenuManager.h"

#include <algorithm>
#include <cctype>

#include "platform/app/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"

namespace game {

namespace {
// Sounds are optional: an unset source plays nothing.
void play(const platform::Ref<platform::AudioSource>& s) {
  if (s) s->Play();
}
}  // namespace

// The animator is looked up on this component's own object, so CameraObject is filled here and not
// by reflect. Position1 and Position2 skip their work while it is unset.
void UIMenuManager::Start() {
  CameraObject = gameObject().getComponent<platform::Animator>();
  setActive(playMenu, false);
  setActive(exitMenu, false);
  setActive(extrasMenu, false);
  setActive(firstMenu, true);
  setActive(mainMenu, true);
  SetThemeColors();
}

// Leaves mainMenu as it is; the mobile variant below also hides it.
void UIMenuManager::PlayCampaign() {
  setActive(exitMenu, false);
  setActive(extrasMenu, false);
  setActive(playMenu, true);
}

void UIMenuManager::PlayCampaignMobile() {
  PlayCampaign();
  setActive(mainMenu, false);
}

// Turning mainMenu back on is what undoes PlayCampaignMobile and AreYouSureMobile, which hide it.
void UIMenuManager::ReturnMenu() {
  setActive(playMenu, false);
  setActive(extrasMenu, false);
  setActive(exitMenu, false);
  setActive(mainMenu, true);
}

void UIMenuManager::DisablePlayCampaign() { setActive(playMenu, false); }

void UIMenuManager::AreYouSure() {
  setActive(exitMenu, true);
  setActive(extrasMenu, false);
  setActive(playMenu, false);
}

void UIMenuManager::AreYouSureMobile() {
  setActive(exitMenu, true);
  setActive(extrasMenu, false);
  setActive(mainMenu, false);
  setActive(playMenu, false);
}

// Like the handlers above, this keeps playMenu, extrasMenu and exitMenu exclusive: turning one on
// turns the other two off.
void UIMenuManager::ExtrasMenu() {
  setActive(playMenu, false);
  setActive(extrasMenu, true);
  setActive(exitMenu, false);
}

void UIMenuManager::QuitGame() { world().service<platform::Application>().Quit(); }

void UIMenuManager::Position1() {
  if (CameraObject) CameraObject->SetFloat("Animate", 0);
}

// The play sub-menu is closed first, so it does not stay open in the second position.
void UIMenuManager::Position2() {
  DisablePlayCampaign();
  if (CameraObject) CameraObject->SetFloat("Animate", 1);
}

// The panel handlers call this first, so only what they turn on afterwards stays visible. A new
// panel or underline has to join this list, or it would remain on show behind the next one chosen.
void UIMenuManager::DisablePanels() {
  for (auto* o : {&PanelControls, &PanelVideo, &PanelGame, &PanelKeyBindings, &PanelMovement, &PanelCombat, &PanelGeneral,
                  &lineGame, &lineVideo, &lineControls, &lineKeyBindings, &lineMovement, &lineCombat, &lineGeneral})
    setActive(*o, false);
}

void UIMenuManager::GamePanel() {
  DisablePanels();
  setActive(PanelGame, true);
  setActive(lineGame, true);
}

void UIMenuManager::VideoPanel() {
  DisablePanels();
  setActive(PanelVideo, true);
  setActive(lineVideo, true);
}

void UIMenuManager::ControlsPanel() {
  DisablePanels();
  setActive(PanelControls, true);
  setActive(lineControls, true);
}

// Movement, combat and general are pages of the key bindings panel: DisablePanels has just turned
// that panel off, so it must be turned on again along with the page.
void UIMenuManager::MovementPanel() {
  DisablePanels();
  setActive(PanelKeyBindings, true);
  setActive(PanelMovement, true);
  setActive(lineMovement, true);
}

void UIMenuManager::CombatPanel() {
  DisablePanels();
  setActive(PanelKeyBindings, true);
  setActive(PanelCombat, true);
  setActive(lineCombat, true);
}

void UIMenuManager::GeneralPanel() {
  DisablePanels();
  setActive(PanelKeyBindings, true);
  setActive(PanelGeneral, true);
  setActive(lineGeneral, true);
}

// Opens on the movement page. The underline has to be set after MovementPanel, whose call to
// DisablePanels would clear it.
void UIMenuManager::KeyBindingsPanel() {
  MovementPanel();
  setActive(PanelKeyBindings, true);
  setActive(lineKeyBindings, true);
}

void UIMenuManager::PlayHover() { play(hoverSound); }
void UIMenuManager::PlaySFXHover() { play(sliderSound); }
void UIMenuManager::PlaySwoosh() { play(swooshSound); }

// Copies one theme's pair of colours into currentColor and textColor, the two values that
// ThemedUIElement reads every frame. Without a theme asset only themeIndex changes.
void UIMenuManager::SetThemeColors() {
  platform::Vec4 graphic;
  platform::Color32 text;
  int index = 0;
  ThemedUIData* data = themeController.get();
  switch (theme) {
    case Theme::custom1:
      index = 0;
      if (data) graphic = data->custom1.graphic1, text = data->custom1.text1;
      break;
    case Theme::custom2:
      index = 1;
      if (data) graphic = data->custom2.graphic2, text = data->custom2.text2;
      break;
    case Theme::custom3:
      index = 2;
      if (data) graphic = data->custom3.graphic3, text = data->custom3.text3;
      break;
    // ChooseTheme casts any number, so ChooseTheme(7) followed by this call ends here. The early
    // return keeps the previous colours and themeIndex.
    default:
      world().log().info("Invalid theme selected.");
      return;
  }
  if (data) {
    data->currentColor = graphic;
    data->textColor = text;
  }
  themeIndex = index;
}

// Only records the choice, without a range check; colours change when SetThemeColors runs next.
void UIMenuManager::ChooseTheme(int index) { theme = static_cast<Theme>(index); }

void UIMenuManager::LoadScene(std::string scene) {
  if (scene.empty()) return;
  StartSequence(LoadAsynchronously(std::move(scene)));
}

// The name is taken by value so that it lives in the sequence's own frame; a reference could
// dangle once LoadScene has returned and the sequence resumes in a later frame.
platform::Sequence UIMenuManager::LoadAsynchronously(std::string sceneName) {
  platform::World& w = world();
  std::shared_ptr<platform::AsyncOperation> op = w.scenes().LoadSceneAsync(sceneName);
  // No operation means nothing to wait for; leaving before the canvas is hidden keeps the menu
  // usable.
  if (!op) co_return;
  // Must be set before the first wait, or the new scene could take over before the prompt is
  // answered.
  op->allowSceneActivation = false;
  setActive(mainCanvas, false);
  setActive(loadingMenu, true);
  const platform::Key key = platform::keyFromName(userPromptKey);
  std::string keyLabel = userPromptKey;
  // The label is for display only: "return" becomes "RETURN", while the key was looked up from the
  // original spelling. The unsigned char parameter matters because toupper is undefined for
  // negative values.
  std::transform(keyLabel.begin(), keyLabel.end(), keyLabel.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  // A prompt key the game does not know must not leave the player waiting.
  if (key == platform::Key::None && waitForInput) {
    w.log().warning("UIMenuManager: the prompt key '" + userPromptKey + "' is no key; any key or a tap continues");
    keyLabel = "ANY KEY";
  }
  while (!op->isDone() && !op->failed()) {
    const float progress = op->progress();
    // Dividing by 0.95 fills the bar a little early: progress 0.475 shows as half, and anything
    // above 0.95 is clamped to 1.
    if (loadingBar) loadingBar->setValue(std::clamp(progress / 0.95f, 0.0f, 1.0f));
    if (progress >= 0.9f && waitForInput) {
      if (loadPromptText) loadPromptText->text = "Press " + keyLabel + " to continue";
      // At progress 0.9 the line above gives only about 0.947, so the bar is filled by hand while
      // the prompt is up.
      if (loadingBar) loadingBar->setValue(1);
      const platform::Input& input = w.service<platform::Input>();
      // A touch player has no keys: a tap continues too.
      const bool tapped = std::any_of(input.touches().begin(), input.touches().end(),
                                      [](const platform::Touch& t) { return t.phase == platform::TouchPhase::Began; });
      // Checked only once the prompt is showing, so a key pressed earlier in the load does not
      // count.
      const bool pressed = key == platform::Key::None ? input.anyKeyDown() : input.getKeyDown(key);
      if (pressed || tapped) op->allowSceneActivation = true;
    } else if (progress >= 0.9f) {
      op->allowSceneActivation = true;
    }
    // Gives the frame back; without it this loop would never let the game run on.
    co_await platform::NextFrame();
  }
  // A load that failed was logged by the scene manager; the menu comes back.
  if (op->failed()) {
    // Reverses the swap made before the loop.
    setActive(loadingMenu, false);
    setActive(mainCanvas, true);
  }
}

void UIMenuManager::reflect(platform::Reflect<UIMenuManager>& r) {
  r.field("mainMenu", &UIMenuManager::mainMenu)
      .field("firstMenu", &UIMenuManager::firstMenu)
      .field("playMenu", &UIMenuManager::playMenu)
      .field("exitMenu", &UIMenuManager::exitMenu)
      .field("extrasMenu", &UIMenuManager::extrasMenu)
      .field("theme", &UIMenuManager::theme)
      .field("themeController", &UIMenuManager::themeController)
      .field("mainCanvas", &UIMenuManager::mainCanvas)
      .field("PanelControls", &UIMenuManager::PanelControls)
      .field("PanelVideo", &UIMenuManager::PanelVideo)
      .field("PanelGame", &UIMenuManager::PanelGame)
      .field("PanelKeyBindings", &UIMenuManager::PanelKeyBindings)
      .field("PanelMovement", &UIMenuManager::PanelMovement)
      .field("PanelCombat", &UIMenuManager::PanelCombat)
      .field("PanelGeneral", &UIMenuManager::PanelGeneral)
      .field("lineGame", &UIMenuManager::lineGame)
      .field("lineVideo", &UIMenuManager::lineVideo)
      .field("lineControls", &UIMenuManager::lineControls)
      .field("lineKeyBindings", &UIMenuManager::lineKeyBindings)
      .field("lineMovement", &UIMenuManager::lineMovement)
      .field("lineCombat", &UIMenuManager::lineCombat)
      .field("lineGeneral", &UIMenuManager::lineGeneral)
      .field("waitForInput", &UIMenuManager::waitForInput)
      .field("loadingMenu", &UIMenuManager::loadingMenu)
      .field("loadingBar", &UIMenuManager::loadingBar)
      .field("loadPromptText", &UIMenuManager::loadPromptText)
      .field("userPromptKey", &UIMenuManager::userPromptKey)
      .field("hoverSound", &UIMenuManager::hoverSound)
      .field("sliderSound", &UIMenuManager::sliderSound)
      .field("swooshSound", &UIMenuManager::swooshSound)
      .op("PlayCampaign", &UIMenuManager::PlayCampaign)
      .op("PlayCampaignMobile", &UIMenuManager::PlayCampaignMobile)
      .op("ReturnMenu", &UIMenuManager::ReturnMenu)
      .op("DisablePlayCampaign", &UIMenuManager::DisablePlayCampaign)
      .op("AreYouSure", &UIMenuManager::AreYouSure)
      .op("AreYouSureMobile", &UIMenuManager::AreYouSureMobile)
      .op("ExtrasMenu", &UIMenuManager::ExtrasMenu)
      .op("QuitGame", &UIMenuManager::QuitGame)
      .op("Position1", &UIMenuManager::Position1)
      .op("Position2", &UIMenuManager::Position2)
      .op("DisablePanels", &UIMenuManager::DisablePanels)
      .op("GamePanel", &UIMenuManager::GamePanel)
      .op("VideoPanel", &UIMenuManager::VideoPanel)
      .op("ControlsPanel", &UIMenuManager::ControlsPanel)
      .op("MovementPanel", &UIMenuManager::MovementPanel)
      .op("CombatPanel", &UIMenuManager::CombatPanel)
      .op("GeneralPanel", &UIMenuManager::GeneralPanel)
      .op("KeyBindingsPanel", &UIMenuManager::KeyBindingsPanel)
      .op("PlayHover", &UIMenuManager::PlayHover)
      .op("PlaySFXHover", &UIMenuManager::PlaySFXHover)
      .op("PlaySwoosh", &UIMenuManager::PlaySwoosh)
      .op("SetThemeColors", &UIMenuManager::SetThemeColors)
      .op("ChooseTheme", &UIMenuManager::ChooseTheme)
      .op("LoadScene", &UIMenuManager::LoadScene);
}

}  // namespace game
