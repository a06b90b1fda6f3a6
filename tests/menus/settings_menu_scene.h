/*
 * Builds the JSON text of a settings menu for tests to load as a scene. Each of the three name
 * lists becomes the children of one parent object, and the settings component points at them by
 * path. A name changed in a list must therefore be changed in those paths too.
 */
#pragma once
// A settings menu with every word, highlight mark and slider it drives, for
// the settings tests. Words are "Words/<Name>", marks "Marks/<Name>", sliders
// "Sliders/<Name>" (each from 0 to 1).

#include <string>

namespace menus_test {

// Every word starts as "-", so a test can tell a text the manager has written from one it never
// touched.
inline const char* const kWords[] = {"MobileSFX", "MobileMusic", "FullScreen", "AmbientOcclusion", "VSync", "MotionBlur",
                                     "CameraEffects", "ShowHUD", "ToolTips", "InvertMouse", "Ghost"};
// Marks are bare objects without components; being active or not is all they show.
inline const char* const kMarks[] = {"MobileShadowOff", "MobileShadowLow", "MobileShadowHigh", "ShadowOff",  "ShadowLow",
                                     "ShadowHigh",      "TextureLow",      "TextureMed",       "TextureHigh", "Normal",
                                     "Hardcore"};
inline const char* const kSliders[] = {"Music", "SensX", "SensY", "Smooth"};

// The platform number goes into the component as given, so one scene text serves tests for each
// platform.
inline std::string settingsScene(int platform) {
  std::string words, marks, sliders;
  // The comma depends on the string still being empty: MobileSFX gets none, MobileMusic and the
  // rest get one in front.
  for (const char* w : kWords)
    words += std::string(words.empty() ? "" : ",") + R"({"name": ")" + w + R"(", "components": [{"type": "Text", "text": "-"}]})";
  for (const char* m : kMarks) marks += std::string(marks.empty() ? "" : ",") + R"({"name": ")" + m + R"("})";
  // No value or range is written here, so the sliders start with the widget's own defaults.
  for (const char* s : kSliders)
    sliders += std::string(sliders.empty() ? "" : ",") + R"({"name": ")" + s + R"(", "components": [{"type": "Slider"}]})";
  return R"({"objects": [
    {"name": "Words", "children": [)" + words + R"(]},
    {"name": "Marks", "children": [)" + marks + R"(]},
    {"name": "Sliders", "children": [)" + sliders + R"(]},
    {"name": "Settings", "components": [{"type": "UISettingsManager", "platform": )" + std::to_string(platform) + R"(,
      "mobileSFXtext": "Words/MobileSFX", "mobileMusictext": "Words/MobileMusic",
      "mobileShadowofftextLINE": "Marks/MobileShadowOff", "mobileShadowlowtextLINE": "Marks/MobileShadowLow",
      "mobileShadowhightextLINE": "Marks/MobileShadowHigh", "fullscreentext": "Words/FullScreen",
      "ambientocclusiontext": "Words/AmbientOcclusion", "shadowofftextLINE": "Marks/ShadowOff",
      "shadowlowtextLINE": "Marks/ShadowLow", "shadowhightextLINE": "Marks/ShadowHigh", "vsynctext": "Words/VSync",
      "motionblurtext": "Words/MotionBlur", "texturelowtextLINE": "Marks/TextureLow", "texturemedtextLINE": "Marks/TextureMed",
      "texturehightextLINE": "Marks/TextureHigh", "cameraeffectstext": "Words/CameraEffects", "showhudtext": "Words/ShowHUD",
      "tooltipstext": "Words/ToolTips", "difficultynormaltextLINE": "Marks/Normal",
      "difficultyhardcoretextLINE": "Marks/Hardcore", "invertmousetext": "Words/InvertMouse", "ghosttext": "Words/Ghost",
      "musicSlider": "Sliders/Music", "sensitivityXSlider": "Sliders/SensX", "sensitivityYSlider": "Sliders/SensY",
      "mouseSmoothSlider": "Sliders/Smooth"}]}
  ]})";
}

}  // namespace menus_test
