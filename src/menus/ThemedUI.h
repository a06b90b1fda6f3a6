#pragma once
// Interface themes: one shared colour asset, and elements that paint
// themselves from it every frame, so a theme change shows on the next frame
// everywhere without any notification.
//
// The asset is a component on an object of its own (the scene's "Theme"),
// so the menu and every element refer to the same instance.

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"
#include "platform/ui/color32.h"
#include "platform/ui/widgets.h"

namespace game {

struct Custom1 {
  platform::Vec4 graphic1{1, 1, 1, 1};
  platform::Color32 text1;
  static void fields(platform::Fields<Custom1>& f) { f.field("graphic1", &Custom1::graphic1).field("text1", &Custom1::text1); }
};
struct Custom2 {
  platform::Vec4 graphic2{1, 1, 1, 1};
  platform::Color32 text2;
  static void fields(platform::Fields<Custom2>& f) { f.field("graphic2", &Custom2::graphic2).field("text2", &Custom2::text2); }
};
struct Custom3 {
  platform::Vec4 graphic3{1, 1, 1, 1};
  platform::Color32 text3;
  static void fields(platform::Fields<Custom3>& f) { f.field("graphic3", &Custom3::graphic3).field("text3", &Custom3::text3); }
};

class ThemedUIData : public platform::Component {
 public:
  Custom1 custom1;
  Custom2 custom2;
  Custom3 custom3;
  platform::Vec4 currentColor{1, 1, 1, 1};
  platform::Color32 textColor;

  static void reflect(platform::Reflect<ThemedUIData>& r) {
    r.field("custom1", &ThemedUIData::custom1)
        .field("custom2", &ThemedUIData::custom2)
        .field("custom3", &ThemedUIData::custom3)
        .field("currentColor", &ThemedUIData::currentColor)
        .field("textColor", &ThemedUIData::textColor);
  }
};

class ThemedUI : public platform::Component {
 public:
  platform::Ref<ThemedUIData> themeController;

  virtual void OnSkinUI() {}
  void Awake() override { OnSkinUI(); }
  void Update() override { OnSkinUI(); }

  static void reflect(platform::Reflect<ThemedUI>& r) { r.field("themeController", &ThemedUI::themeController); }
};

class ThemedUIElement : public ThemedUI {
 public:
  platform::Ref<platform::Image> image;
  platform::Ref<platform::GameObject> message;
  bool hasImage = false;
  bool isText = false;

  void OnSkinUI() override;

  static void reflect(platform::Reflect<ThemedUIElement>& r) {
    r.field("themeController", &ThemedUIElement::themeController)
        .field("hasImage", &ThemedUIElement::hasImage)
        .field("isText", &ThemedUIElement::isText);
  }
};

}  // namespace game
