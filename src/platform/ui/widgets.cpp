/*
 * Loads picture fields, keeps slider values inside their range and gates button clicks. Moving a
 * slider by value, fraction or pointer ends in apply(), which constrains, stores and then
 * notifies; changing the range or the rounding compares the constrained value before and after
 * instead. Reflection binds the slider's private fields directly, so loaded data relies on Awake()
 * to settle it.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"

namespace platform {

// Picture / Image -------------------------------------------------------------

void Picture::loadField(Picture& p, const Json& j, LoadContext& c) {
  if (j.is_null()) p = {};
  else if (j.is_string()) p = Picture{j.get<std::string>()};
  else c.fail("expected a picture name or null");
}

void Image::reflect(Reflect<Image>& r) {
  r.field("color", &Image::color).field("sprite", &Image::sprite).field("raycastTarget", &Image::raycastTarget);
}

// Slider ------------------------------------------------------------------------

float Slider::constrain(float v) const {
  // A range written backwards still bounds the value.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (!wholeNumbers_) return v;
  // Rounded to the nearest whole number that is still inside the range.
  v = std::nearbyint(v);
  // Rounding can leave the range: in 1.2..3, 1.2 rounds to 1 and is lifted to 2. In 0.2..0.8 no
  // whole number fits: 0.4 goes to 0, then 1, then 0, and the last clamp returns 0.2.
  if (v < lo) v = std::ceil(lo);
  if (v > hi) v = std::floor(hi);
  return std::clamp(v, lo, hi);
}

float Slider::value() const { return constrain(value_); }

void Slider::apply(float v, bool notify) {
  // NaN would pass through std::clamp unchanged and then differ from itself in the comparison
  // below.
  if (std::isnan(v)) return;
  const float before = value();
  value_ = constrain(v);
  if (notify && value_ != before) onValueChanged.invoke(*this, value_);
}

void Slider::setValue(float v) { apply(v, true); }
void Slider::setValueWithoutNotify(float v) { apply(v, false); }

float Slider::normalizedValue() const {
  const float span = maxValue_ - minValue_;
  if (span == 0) return 0;
  // A backwards range works too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return std::clamp((value() - minValue_) / span, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return;
  setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::setMinValue(float v) {
  if (std::isnan(v)) return;
  const float before = value();
  // value_ itself is not rewritten, value() constrains it on reading. A stored 0.5 reads as 0.7
  // under a minimum of 0.7, and as 0.5 again once the minimum drops back.
  minValue_ = v;
  if (value() != before) onValueChanged.invoke(*this, value());
}

void Slider::setMaxValue(float v) {
  if (std::isnan(v)) return;
  const float before = value();
  maxValue_ = v;
  if (value() != before) onValueChanged.invoke(*this, value());
}

void Slider::setWholeNumbers(bool whole) {
  const float before = value();
  wholeNumbers_ = whole;
  if (value() != before) onValueChanged.invoke(*this, value());
}

// A scene may list the value before the range: it is settled once loaded.
void Slider::follow(const PointerData& p) {
  // The width test also guards the division below. On a bar at x 100 that is 200 wide, a pointer
  // at 150 gives 0.25; beyond the ends the fraction stays at 0 or 1.
  if (!interactable || !groupsAllowInteraction(gameObject()) || p.elementRect.width <= 0) return;
  setNormalizedValue(std::clamp((p.position.x - p.elementRect.x) / p.elementRect.width, 0.0f, 1.0f));
}

// Writes value_ directly, so settling a loaded value does not invoke onValueChanged.
void Slider::Awake() { value_ = std::isnan(value_) ? constrain(minValue_) : constrain(value_); }

void Slider::reflect(Reflect<Slider>& r) {
  r.field("trackColor", &Slider::trackColor).field("fillColor", &Slider::fillColor);
  r.field("minValue", &Slider::minValue_)
      .field("maxValue", &Slider::maxValue_)
      .field("wholeNumbers", &Slider::wholeNumbers_)
      .field("value", &Slider::value_)
      .field("interactable", &Slider::interactable)
      .field("onValueChanged", &Slider::onValueChanged)
      .op("SetValue", &Slider::setValue);
}

// Button --------------------------------------------------------------------------

bool Button::isInteractable() const { return interactable && isActiveAndEnabled() && groupsAllowInteraction(gameObject()); }

bool Button::click() {
  if (!isInteractable()) return false;
  onClick.invoke(*this);
  return true;
}

void Button::reflect(Reflect<Button>& r) {
  r.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .op("SetInteractable", &Button::setInteractable);
}

}  // namespace platform
