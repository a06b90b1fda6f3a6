#pragma once
// The pieces of the input-actions system that read controls: control paths
// and composites. Internal to platform/input (the reader and the runtime).

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace platform::input_detail {

bool equalsIgnoreCase(std::string_view a, std::string_view b);

// "Keyboard" for "<Keyboard>/w", "" when the path names no device.
std::string controlLayout(std::string_view path);

// A composite's head, "2DVector" or "1DAxis" with optional parameters:
// "2DVector(mode=0)" (0 digital normalised, the default; 1 digital; 2
// analog), "1DAxis(whichSideWins=0)" (0 neither, the default; 1 positive;
// 2 negative). Empty when the text is not a composite the system knows;
// `error` then says why.
struct Composite {
  enum Kind { Vector2D, Axis1D } kind = Vector2D;
  int mode = 0;
};
std::optional<Composite> parseComposite(std::string_view path, std::string* error = nullptr);
// Whether `part` is one of the composite's part names.
bool isCompositePart(const Composite& composite, std::string_view part);

// The parts' values of one composite as the bindings give them (a part
// bound twice takes the larger).
struct CompositeParts {
  float up = 0, down = 0, left = 0, right = 0, negative = 0, positive = 0;
  void add(std::string_view part, float value);
};
Vec2 compositeValue(std::string_view path, const CompositeParts& parts);

}  // namespace platform::input_detail
