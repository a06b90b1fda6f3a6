/*
 * Writes a failed callback's message to the current world's error log; with no current world the
 * message is dropped.
 */
#include "profile/notification.h"

#include <string>

#include "platform/engine/world.h"

namespace game::notification_detail {

void reportFailure(const char* what) {
  if (auto* world = platform::World::current()) world->log().error(std::string("A notification callback failed: ") + what);
}

}  // namespace game::notification_detail
