#pragma once
// Where a room server finds the rooms of the other servers of one lobby,
// tells them about its own, and passes them short notes (seat requests).
//
// The default, LocalDirectory, knows no other server: one kxserver alone.
// The Redis one (platform/directory) shares the listing through Redis. Either way the room
// server calls it on its main thread and it never blocks there for long;
// the listing is only a listing: the server that holds a room decides who
// may join it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/net_types.h"

namespace platform {

// A room on another server, as that server last published it.
struct ListedRoom {
  RoomInfo info;
  std::string server;  // the server's id, which is its public address "host:port"
};

struct ServerLoad {
  std::string server;
  int players = 0;
};

// The answer to a nickname claim.
struct NickAnswer {
  uint64_t ticket = 0;
  std::string nick;
  bool granted = false;
};

// A note between servers: what it says, as fields.
struct DirectoryNote {
  std::string from;
  std::vector<std::string> fields;
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // This server's id (its public address); empty for a server alone.
  virtual std::string self() const = 0;
  // Whether the other servers can be reached now.
  virtual bool connected() const = 0;
  // This server's rooms that changed (removedFromList: gone) and its load in players.
  virtual void publish(const std::vector<RoomInfo>& changed, int players) = 0;
  // Rooms of other servers that changed since the last call; gone ones removedFromList.
  virtual std::vector<RoomInfo> takeChanges() = 0;
  // Every open or closed room of the other servers, as last read.
  virtual std::vector<ListedRoom> rooms() const = 0;
  virtual std::optional<ListedRoom> find(const std::string& room) const = 0;
  // The other server with the fewest players, if any.
  virtual std::optional<ServerLoad> lightest() const = 0;
  virtual void send(const std::string& server, std::vector<std::string> fields) = 0;
  virtual std::vector<DirectoryNote> receive() = 0;
  // Nicknames in use: each is held by one server of the lobby, kept while
  // that server's heartbeat lasts. A claim is granted when the nickname is
  // free, already this server's, or held by `from` (a server handing its
  // player on); the answer comes back through nickAnswers().
  virtual void claimNick(uint64_t ticket, const std::string& nick, const std::string& from) = 0;
  // Freed, unless another server has taken it over meanwhile.
  virtual void releaseNick(const std::string& nick) = 0;
  virtual std::vector<NickAnswer> nickAnswers() = 0;
};

// A server alone: nothing to share.
class LocalDirectory final : public RoomDirectory {
 public:
  std::string self() const override { return {}; }
  bool connected() const override { return false; }
  void publish(const std::vector<RoomInfo>&, int) override {}
  std::vector<RoomInfo> takeChanges() override { return {}; }
  std::vector<ListedRoom> rooms() const override { return {}; }
  std::optional<ListedRoom> find(const std::string&) const override { return std::nullopt; }
  std::optional<ServerLoad> lightest() const override { return std::nullopt; }
  void send(const std::string&, std::vector<std::string>) override {}
  std::vector<DirectoryNote> receive() override { return {}; }
  // Alone, the room server keeps its own nickname rules.
  void claimNick(uint64_t ticket, const std::string& nick, const std::string&) override { answers_.push_back({ticket, nick, true}); }
  void releaseNick(const std::string&) override {}
  std::vector<NickAnswer> nickAnswers() override { return std::exchange(answers_, {}); }

 private:
  std::vector<NickAnswer> answers_;
};

}  // namespace platform
