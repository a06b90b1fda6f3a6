/*
 * Animates a panel in two stages, both on unscaled time. SlideIn displaces its rectangle, eases it
 * back and then broadcasts the message that starts the counting texts. GetNumber must run before
 * counting starts, because Update overwrites the text it reads the target from. Each component
 * works per frame only while its own flag is set.
 */
#include "platform/anim/panel_effects.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

// Eases out: fast at first, settling into place.
float easeOut(float t) { return 1 - (1 - t) * (1 - t); }

// The number a figure shows ("12.50", "155"); false for anything else.
bool parseNumber(const std::string& text, float& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  // Parses the same way in every locale.
  const auto [p, ec] = std::from_chars(begin, end, out);
  // The whole text must be used up, so "12 km" is refused; the finite test stops "inf" and "nan",
  // which from_chars accepts.
  return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

void SlideIn::Animate() {
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) {
    world().log().warning("SlideIn on '" + gameObject().path() + "': no RectTransform to move");
    return;
  }
  // A second Animate during a slide keeps the old resting place; reading the position then would
  // take a displaced point for it.
  if (!moving_) rest_ = rt->anchoredPosition;
  rt->anchoredPosition = rest_ + offset;
  elapsed_ = 0;
  moving_ = true;
}

void SlideIn::Update() {
  if (!moving_) return;
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) {
    moving_ = false;
    return;
  }
  elapsed_ += world().time().unscaledDeltaTime();
  const float t = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
  // Halfway through, easeOut(0.5) is 0.75, so an offset of -1200 leaves the panel 300 units short
  // of rest.
  rt->anchoredPosition = rest_ + offset * (1 - easeOut(t));
  if (t < 1) return;
  // Cleared before the broadcast, so a receiver that calls Animate again is not undone.
  moving_ = false;
  gameObject().BroadcastMessage("StartCounting");
}

void SlideIn::reflect(Reflect<SlideIn>& r) {
  r.field("offset", &SlideIn::offset).field("seconds", &SlideIn::seconds).op("Animate", &SlideIn::Animate);
}

void CountUpText::show(float value) {
  if (auto* text = gameObject().getComponent<Text>()) text->setText(std::to_string(std::lround(value)));
}

void CountUpText::GetNumber() {
  auto* text = gameObject().getComponent<Text>();
  if (!text) return;
  float value = 0;
  if (!parseNumber(text->text, value)) {
    world().log().warning("CountUpText on '" + gameObject().path() + "': '" + text->text + "' is not a number; counting to 0");
    value = 0;
  }
  target_ = value;
  counting_ = false;
  text->setText("0");
}

void CountUpText::StartCounting() {
  elapsed_ = 0;
  sinceTick_ = 0;
  counting_ = true;
}

void CountUpText::Update() {
  if (!counting_) return;
  const float dt = world().time().unscaledDeltaTime();
  elapsed_ += dt;
  sinceTick_ += dt;
  const float t = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
  // A target of 155 at half time is 77.5 and shows 78.
  show(target_ * t);
  auto* sound = gameObject().getComponent<AudioSource>();
  // A target of 0 stays silent, as its figure does not change.
  if (sound && sinceTick_ >= tickEvery && target_ != 0) {
    sinceTick_ = 0;
    sound->Play();
  }
  if (t >= 1) counting_ = false;
}

void CountUpText::reflect(Reflect<CountUpText>& r) {
  r.field("seconds", &CountUpText::seconds)
      .field("tickEvery", &CountUpText::tickEvery)
      .op("GetNumber", &CountUpText::GetNumber)
      .op("StartCounting", &CountUpText::StartCounting);
}

}  // namespace platform
