#pragma once
// Interface controls: images, sliders and buttons.

#include <string>

#include "platform/engine/component.h"
#include "platform/core/math.h"
#include "platform/engine/reflection.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer.h"

namespace platform {

// A picture asset, known by name (the window will load the art by it).
struct Picture {
  std::string name;

  bool empty() const { return name.empty(); }
  bool operator==(const Picture&) const = default;
  // "icons/sedan", or null for none.
  static void loadField(Picture& p, const Json& j, LoadContext& c);
};

class Image : public Component {
 public:
  Vec4 color{1, 1, 1, 1};
  Picture sprite;
  // Catches the pointer where it is drawn, so what lies below it does not
  // get the press (a panel's background); off for pure decoration.
  bool raycastTarget = true;

  static void reflect(Reflect<Image>& r);
};

// A bar with a handle between minValue and maxValue. The value always lies
// in the range (and is whole with wholeNumbers); changing it tells
// onValueChanged, setting the same value again does not. Pressing or
// dragging on its bar moves the value to the finger (left to right).
class Slider : public Component, public PointerHandler {
 public:
  float value() const;
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // The value as a fraction of the range, 0 to 1.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // The value is kept in the new range (and tells if that moves it).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool whole);

  // The player can drag it; code can always set the value.
  bool interactable = true;
  // How it is drawn: the bar, and the part of it up to the value.
  Vec4 trackColor{0, 0, 0, 0.45f};
  Vec4 fillColor{1, 0.78f, 0.2f, 1};
  UiEvent<float> onValueChanged;

  void Awake() override;
  void OnPointerDown(const PointerData& p) override { follow(p); }
  void OnDrag(const PointerData& p) override { follow(p); }
  static void reflect(Reflect<Slider>& r);

 private:
  float constrain(float v) const;
  void follow(const PointerData& p);
  void apply(float v, bool notify);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  UiEvent<> onClick;

  // What a tap does: runs onClick if the button can be used now (it is
  // interactable, live, and no canvas group above it forbids it). Returns
  // whether onClick ran.
  bool click();
  bool isInteractable() const;
  void setInteractable(bool on) { interactable = on; }

  void OnPointerClick(const PointerData&) override { click(); }
  static void reflect(Reflect<Button>& r);
};

}  // namespace platform
