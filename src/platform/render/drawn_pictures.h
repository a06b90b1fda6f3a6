#pragma once
// Colour pictures painted by code, shape by shape, each edge smoothed over a
// pixel: the players' avatars (a driver, a helmet, a steering wheel, each
// on its own coloured disc), the loading screen's road at sunset, the case
// reveal's flags and every maker's badge (made from its name). They take the
// place of the pictures file's plain shapes of the same names.

#include <string>

#include "platform/ui/picture_book.h"

namespace platform {

// "avatars/driver", "avatars/helmet", "avatars/wheel", "loading/road",
// "flags/ru", "flags/de", "flags/world" or any "logos/<name>", `width` x
// `height` pixels (PictureMask::rgba); false for other names.
bool drawPicture(const std::string& name, int width, int height, PictureMask* out);

// Lays a colour picture over another, its top-left corner at (x, y) pixels
// from the other's top-left; what falls outside is left out.
void layOver(PictureMask& onto, const PictureMask& picture, int x, int y);

}  // namespace platform
