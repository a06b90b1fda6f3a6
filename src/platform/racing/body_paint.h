#pragma once
// Body-part materials: the colours the paint sets on a car's parts, and a
// material several parts share (the cars' flags share one whose picture is
// the chosen flag).
//
// A MeshRenderer draws one shape in one colour, so it has one material,
// number 0, whose colour is the renderer's `color` (what the window draws).
// Any other material number names nothing: setting it changes nothing and
// says so.

#include <string>

#include "platform/core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

namespace platform {

class Log;
class MeshRenderer;

inline constexpr int kMaterialsPerRenderer = 1;

// Sets the colour of material `index`; false (and a log line) when the
// renderer has no such material.
bool setMaterialColor(MeshRenderer& renderer, int index, Vec4 color, Log& log);
// The colour of material `index`, or `fallback` when there is none.
Vec4 materialColor(const MeshRenderer& renderer, int index, Vec4 fallback);

// A material shared by the parts that show it: a colour and a main picture
// (a picture asset's name, "" for none).
class SharedMaterial : public Component {
 public:
  Vec4 color{1, 1, 1, 1};
  std::string mainTexture;

  static void reflect(Reflect<SharedMaterial>& r) {
    r.field("color", &SharedMaterial::color).field("mainTexture", &SharedMaterial::mainTexture);
  }
};

}  // namespace platform
