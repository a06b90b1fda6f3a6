#pragma once
// The lobby directory shared by several room servers through Redis.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/room_directory.h"

namespace platform {

// Redis at host:port; `self` is the address players reach this server at
// ("host:port"), which is also its id. Reads and writes run on a thread of
// its own. `password` (empty: none) is sent with AUTH on every connection and
// never written anywhere. Null with a reason when the addresses cannot be
// used or Redis, reachable now, refuses the password; a Redis not reachable
// yet is waited for.
std::unique_ptr<RoomDirectory> makeRedisDirectory(const std::string& host, uint16_t port, const std::string& self,
                                                  const std::string& password, std::string& error);

}  // namespace platform
