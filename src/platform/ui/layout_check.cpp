/*
 * Finds layout faults by laying canvases out and comparing the resulting rectangles and letters.
 * checkScene walks the object tree to each screen canvas, shows its hidden elements in turn, and
 * passes each layout to checkElements with the shown element as focus. checkElements relies on
 * drawing order: a later element lies over an earlier one, which decides what is covered, and
 * pairs are compared from the earlier element. Faults that come up in several states are merged in
 * checkScene.
 */
#include "platform/ui/layout_check.h"

#include <algorithm>
#include <functional>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/font.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/translations.h"

namespace platform {

namespace {

// Rounding to whole pixels may push an edge out by one.
constexpr float kSlack = 1;

// An object counts as being under itself; a null object is under nothing.
bool under(const GameObject* object, const GameObject* ancestor) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Only handlers active and enabled at this moment count, so the answer depends on the state being
// shown.
bool takesPresses(const GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    Component& c = object.componentAt(i);
    if (c.isActiveAndEnabled() && dynamic_cast<PointerHandler*>(&c)) return true;
  }
  return false;
}

bool mayOverlap(const GameObject& object) {
  const auto* rt = object.getComponent<RectTransform>();
  return rt && rt->mayOverlap;
}

// The shared part must exceed one pixel on both axes: spans 0 to 10 and 9 to 20 share exactly 1
// and do not count.
bool overlap(const Rect& a, const Rect& b) {
  return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > kSlack && std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > kSlack;
}

bool covers(const Rect& outer, const Rect& inner) {
  return outer.x <= inner.x + kSlack && outer.y <= inner.y + kSlack && outer.xMax() >= inner.xMax() - kSlack &&
         outer.yMax() >= inner.yMax() - kSlack;
}

// Null when there is nothing to see: no text component, or one that is disabled, empty or fully
// transparent.
const Text* shownText(const GameObject& object) {
  const auto* text = object.getComponent<Text>();
  return text && text->enabled() && !text->text.empty() && text->color.a > 0 ? text : nullptr;
}

// Where the letters of a fitted text are drawn, its coin or key included.
Rect inkOf(Font& font, const Text& text, const FittedText& fitted, const Rect& rect, float scale) {
  const TextLayout laid = layoutText(font, fitted.text, text.wordsBox(rect, scale), fitted.style);
  if (laid.quads.empty()) return {};
  // The box starts from the first letter rather than from zero, which would stretch it to the
  // screen's corner.
  float x0 = laid.quads[0].rect.x, y0 = laid.quads[0].rect.y, x1 = x0, y1 = y0;
  for (const GlyphQuad& q : laid.quads) {
    x0 = std::min(x0, q.rect.x);
    y0 = std::min(y0, q.rect.y);
    x1 = std::max(x1, q.rect.xMax());
    y1 = std::max(y1, q.rect.yMax());
  }
  if (Text::Icon icon; text.iconFor(laid, fitted.style.size, icon)) x0 = std::min(x0, icon.rect.x);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Fractions are dropped, so 120.9 by 30.2 reads 120x30.
std::string size(const Rect& r) { return std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)); }

}  // namespace

std::vector<LayoutFault> checkElements(const std::vector<LaidOutElement>& elements, Vec2 screen, const LayoutCheck& check,
                                       const GameObject* focus) {
  std::vector<LayoutFault> faults;
  const Rect whole{0, 0, screen.x, screen.y};
  auto focused = [&](const LaidOutElement& e) { return !focus || under(e.object.get(), focus); };
  auto visible = [](const LaidOutElement& e) { return e.alpha > 0 && e.rect.width > 0 && e.rect.height > 0; };

  // A control with something that catches presses drawn over all of it (a
  // panel opened over the garage) is out of the player's reach.
  std::vector<bool> hidden(elements.size(), false);
  // Filled for all elements before any report, because the loops below also ask it about the other
  // element of a pair. A single element must cover the whole rectangle; two that hide half each do
  // not count. Something under the element itself never hides it.
  for (size_t i = 0; i < elements.size(); ++i)
    for (size_t j = i + 1; j < elements.size() && !hidden[i]; ++j)
      hidden[i] = elements[j].interactive && visible(elements[j]) && !under(elements[j].object.get(), elements[i].object.get()) &&
                  covers(elements[j].rect, elements[i].rect);

  for (size_t i = 0; i < elements.size(); ++i) {
    const LaidOutElement& e = elements[i];
    const GameObject* object = e.object.get();
    if (!object || !visible(e) || !focused(e) || hidden[i]) continue;
    const std::string path = object->path();
    // The slack applies here too: on a screen 1920 wide a right edge at 1921 passes and one at
    // 1922 is reported.
    if (!covers(whole, e.rect)) faults.push_back({path, -1, "lies off the screen (" + size(e.rect) + ")"});

    // Asked of the component directly and not through shownText, so a bad icon is reported even
    // while the text is empty or disabled.
    if (const Text* text = object->getComponent<Text>(); text && !text->iconKnown())
      faults.push_back({path, -1, "has the unknown icon \"" + text->icon + "\" (coin or key)"});
    if (const Text* text = shownText(*object))
      for (int language : check.languages) {
        // Each language is fitted separately, since translations differ in length and one may fit
        // where another is cut.
        const std::string shown = text->translate ? check.translations.show(text->text, language) : text->text;
        const FittedText fitted = fitText(check.font, shown, text->wordsBox(e.rect, e.scale), text->style(e.scale));
        if (fitted.cut) faults.push_back({path, language, "text \"" + shown + "\" does not fit its box (" + size(e.rect) + ")"});
        // Another text printed into this one (a caption into its figure).
        const Rect ink = inkOf(check.font, *text, fitted, e.rect, e.scale);
        for (size_t j = i + 1; j < elements.size(); ++j) {
          const LaidOutElement& o = elements[j];
          const Text* otherText = o.object ? shownText(*o.object) : nullptr;
          // Texts on the same branch of the tree, one under the other, are not compared.
          if (!otherText || !visible(o) || hidden[j] || under(o.object.get(), object) || under(object, o.object.get())) continue;
          const std::string otherShown = otherText->translate ? check.translations.show(otherText->text, language) : otherText->text;
          const Rect otherWords = otherText->wordsBox(o.rect, o.scale);
          // The other text is fitted in the same language and at its own canvas scale, so both
          // boxes are as they would appear together.
          if (overlap(ink, inkOf(check.font, *otherText, fitText(check.font, otherShown, otherWords, otherText->style(o.scale)), o.rect, o.scale)))
            faults.push_back({path, language, "text \"" + shown + "\" runs into the text of " + o.object->path()});
        }
        if (!text->translate) break;  // the same in every language
      }

    // Only controls go further. A mayOverlap on either side of a pair is enough to excuse it.
    if (!takesPresses(*object) || mayOverlap(*object)) continue;
    for (size_t j = i + 1; j < elements.size(); ++j) {
      const LaidOutElement& o = elements[j];
      const GameObject* other = o.object.get();
      if (!other || !visible(o) || hidden[j] || !takesPresses(*other) || mayOverlap(*other)) continue;
      // A control nested in another naturally lies over it, so only separate branches are
      // compared.
      if (under(other, object) || under(object, other) || !overlap(e.rect, o.rect)) continue;
      faults.push_back({path, -1, "overlaps the control " + other->path()});
    }
  }
  return faults;
}

std::vector<LayoutFault> checkScene(Scene& scene, Vec2 screen, const LayoutCheck& check) {
  std::vector<LayoutFault> faults;
  // Path, language and problem must all match for a fault to count as a repeat; the first one
  // found keeps its place.
  auto keep = [&faults](const std::vector<LayoutFault>& found) {
    for (const LayoutFault& f : found)
      if (std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(f);
  };
  // Shows `state` with its hidden parents, checks what it brings, and hides them again.
  auto checkState = [&](GameObject& root, GameObject& state) {
    // Holds just the objects that were switched off, from the state outwards, so that parents
    // already active are not hidden afterwards.
    std::vector<GameObject*> shown;
    for (GameObject* o = &state; o; o = o->parent())
      if (!o->activeSelf()) shown.push_back(o);
    // Reversed, the list runs from the outermost parent inwards; hiding goes from the state
    // outwards.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->SetActive(true);
    // The whole canvas is laid out, so the state is compared with what lies around it, but only
    // elements at or under the state are reported.
    if (root.activeInHierarchy()) keep(checkElements(layoutCanvas(root, screen), screen, check, &state));
    for (GameObject* o : shown) o->SetActive(false);
  };
  // Visits children even below hidden parents, since checkState shows those itself. A hidden panel
  // holding a hidden message gives two states: the panel alone, then the panel with its message.
  // Other hidden elements stay hidden meanwhile.
  std::function<void(GameObject&, GameObject&)> states = [&](GameObject& root, GameObject& o) {
    if (&o != &root && !o.activeSelf() && o.getComponent<RectTransform>()) checkState(root, o);
    for (size_t i = 0; i < o.childCount(); ++i) states(root, o.child(i));
  };
  std::function<void(GameObject&)> canvases = [&](GameObject& o) {
    if (auto* canvas = o.getComponent<Canvas>(); canvas && canvas->enabled()) {
      if (!canvas->worldSpace) {
        // First the canvas with its hidden elements left hidden; if the canvas itself is off, it
        // is shown for the check.
        checkState(o, o);
        states(o, o);
      }
      // Stops at the first enabled canvas on a branch: what lies below was handled with it, and a
      // world-space canvas is skipped with everything under it. A disabled canvas is passed
      // through to its children.
      return;
    }
    for (size_t i = 0; i < o.childCount(); ++i) canvases(o.child(i));
  };
  for (size_t i = 0; i < scene.rootCount(); ++i) canvases(scene.root(i));
  return faults;
}

}  // namespace platform
