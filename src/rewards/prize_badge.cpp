/*
 * Remembers the picture name before searching the looks, so each change of picture, even to a name
 * with no look, is handled once.
 */
#include "rewards/prize_badge.h"

namespace game {

void PrizeBadge::Update() {
  if (!image || image->sprite.name == shown_) return;
  shown_ = image->sprite.name;
  for (const BadgeLook& look : looks) {
    if (look.picture != shown_) continue;
    for (size_t i = 0; i < parts.size() && i < look.colors.size(); ++i)
      if (parts[i]) parts[i]->color = look.colors[i];
    if (letter) letter->setText(look.letter);
    return;
  }
}

}  // namespace game
