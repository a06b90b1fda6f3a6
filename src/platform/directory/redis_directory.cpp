// The lobby directory on Redis. Keys (ID is a server's public address):
//
//   kx:servers        set of the server ids that have published
//   kx:server:ID      hash: load (players), version (raised when its rooms change);
//                     expires unless refreshed (the heartbeat)
//   kx:rooms:ID       hash: room name -> the room's listing in the wire format
//   kx:inbox:ID       list of notes to that server
//   kx:nick:NAME      the id of the server where that nickname is in use;
//                     expires unless its heartbeat refreshes it
//
// A writer thread publishes and reads the listing, with short timeouts; a
// reader thread waits for notes on a connection of its own. The room
// server's main thread only swaps what it wrote and what was read under a lock.

#include <hiredis/hiredis.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/net/protocol.h"
#include "platform/directory/redis_directory.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeartbeatMs = 300;
constexpr int kTimeToLiveMs = 1500;  // a silent server's rooms leave every listing after this
constexpr int kInboxLiveMs = 10000;

// Taken when free, already ours, or held by the server handing its player on (ARGV[3]).
constexpr const char* kClaimScript =
    "local v = redis.call('GET', KEYS[1]) "
    "if v == false or v == ARGV[1] or (ARGV[3] ~= '' and v == ARGV[3]) then "
    "redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end return 0";
// Deleted only while ours: a nickname handed on is the other server's now.
constexpr const char* kReleaseScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0";
// The heartbeat: ours are kept, and written again when Redis came back empty.
constexpr const char* kRefreshScript =
    "for _, k in ipairs(KEYS) do local v = redis.call('GET', k) "
    "if v == false or v == ARGV[1] then redis.call('SET', k, ARGV[1], 'PX', ARGV[2]) end end return 0";
constexpr size_t kRefreshBatch = 500;

std::string nickKey(const std::string& nick) { return "kx:nick:" + nick; }

std::string roomBytes(const RoomInfo& info) {
  wire::Message m;
  m.kind = wire::MsgKind::RoomList;
  m.rooms.push_back(info);
  std::vector<uint8_t> bytes = wire::encode(m);
  return std::string(bytes.begin(), bytes.end());
}

// A listing another server wrote: checked like any message from outside.
std::optional<RoomInfo> roomFrom(const std::string& bytes) {
  auto d = wire::decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!d.message || d.message->kind != wire::MsgKind::RoomList || d.message->rooms.size() != 1) return std::nullopt;
  return d.message->rooms.front();
}

// Fields as a 2-byte length and the bytes each.
std::string pack(const std::vector<std::string>& fields) {
  std::string out;
  for (const auto& f : fields) {
    size_t n = std::min<size_t>(f.size(), 0xffff);
    out += static_cast<char>(n & 0xff);
    out += static_cast<char>(n >> 8);
    out.append(f, 0, n);
  }
  return out;
}

std::optional<std::vector<std::string>> unpack(const std::string& bytes) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < bytes.size()) {
    if (at + 2 > bytes.size() || fields.size() > 16) return std::nullopt;
    size_t n = static_cast<uint8_t>(bytes[at]) | (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 8);
    at += 2;
    if (at + n > bytes.size()) return std::nullopt;
    fields.push_back(bytes.substr(at, n));
    at += n;
  }
  return fields;
}

bool sameListing(const RoomInfo& a, const RoomInfo& b) {
  return a.isOpen == b.isOpen && a.isVisible == b.isVisible && a.playerCount == b.playerCount && a.maxPlayers == b.maxPlayers &&
         a.customProperties == b.customProperties;
}

class Reply {
 public:
  explicit Reply(void* r = nullptr) : r_(static_cast<redisReply*>(r)) {}
  ~Reply() {
    if (r_) freeReplyObject(r_);
  }
  Reply(Reply&& other) noexcept : r_(std::exchange(other.r_, nullptr)) {}
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  redisReply* operator->() const { return r_; }
  explicit operator bool() const { return r_ && r_->type != REDIS_REPLY_ERROR; }
  const char* error() const { return r_ && r_->type == REDIS_REPLY_ERROR ? r_->str : nullptr; }

 private:
  redisReply* r_;
};

// Connected, and let in when Redis asks for a password; null otherwise, with
// the reason (which never holds the password) when Redis refused us.
redisContext* openRedis(const std::string& host, uint16_t port, const std::string& password, timeval timeout,
                        std::string* refused = nullptr) {
  redisContext* c = redisConnectWithTimeout(host.c_str(), port, timeout);
  if (!c || c->err) {
    if (c) redisFree(c);
    return nullptr;
  }
  redisSetTimeout(c, timeout);
  // PING tells whether Redis wants a password we did not give.
  Reply r(password.empty() ? redisCommand(c, "PING") : redisCommand(c, "AUTH %b", password.data(), password.size()));
  if (r) return c;
  std::string why;
  if (r.error()) {
    why = r.error();
    // Redis's own words, with anything that could be the password taken out.
    if (!password.empty())
      for (size_t at; (at = why.find(password)) != std::string::npos;) why.replace(at, password.size(), "***");
  }
  redisFree(c);
  if (refused && !why.empty()) *refused = why;
  return nullptr;
}

class RedisDirectory final : public RoomDirectory {
 public:
  RedisDirectory(std::string host, uint16_t port, std::string self, std::string password)
      : host_(std::move(host)), port_(port), self_(std::move(self)), password_(std::move(password)) {
    thread_ = std::thread([this] { run(); });
    reader_ = std::thread([this] { readNotes(); });
  }
  ~RedisDirectory() override {
    stop_ = true;
    wake_.notify_all();
    thread_.join();
    reader_.join();
    // A server that stops in order takes its rooms out of the lobby at once.
    command({"DEL", roomsKey(self_), serverKey(self_)});
    command({"SREM", "kx:servers", self_});
    for (const auto& nick : held_) command({"EVAL", kReleaseScript, "1", nickKey(nick), self_});
    if (ctx_) redisFree(ctx_);
  }

  std::string self() const override { return self_; }
  bool connected() const override { return connected_; }

  void publish(const std::vector<RoomInfo>& changed, int players) override {
    std::lock_guard lock(mutex_);
    for (const auto& info : changed) ownChanged_[info.name] = info;
    load_ = players;
  }
  std::vector<RoomInfo> takeChanges() override {
    std::lock_guard lock(mutex_);
    return std::exchange(changes_, {});
  }
  std::vector<ListedRoom> rooms() const override {
    std::lock_guard lock(mutex_);
    std::vector<ListedRoom> out;
    for (const auto& [name, listed] : listing_) out.push_back(listed);
    return out;
  }
  std::optional<ListedRoom> find(const std::string& room) const override {
    std::lock_guard lock(mutex_);
    auto it = listing_.find(room);
    if (it == listing_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<ServerLoad> lightest() const override {
    std::lock_guard lock(mutex_);
    std::optional<ServerLoad> best;
    for (const auto& [id, players] : loads_)
      if (!best || players < best->players) best = ServerLoad{id, players};
    return best;
  }
  void send(const std::string& server, std::vector<std::string> fields) override {
    fields.insert(fields.begin(), self_);
    {
      std::lock_guard lock(mutex_);
      outbox_.emplace_back(server, pack(fields));
    }
    wake_.notify_all();
  }
  std::vector<DirectoryNote> receive() override {
    std::lock_guard lock(mutex_);
    return std::exchange(inbox_, {});
  }
  void claimNick(uint64_t ticket, const std::string& nick, const std::string& from) override {
    {
      std::lock_guard lock(mutex_);
      claims_.push_back(Claim{ticket, nick, from});
    }
    wake_.notify_all();
  }
  void releaseNick(const std::string& nick) override {
    std::lock_guard lock(mutex_);
    releases_.push_back(nick);
  }
  std::vector<NickAnswer> nickAnswers() override {
    std::lock_guard lock(mutex_);
    return std::exchange(nickAnswers_, {});
  }

 private:
  // One command; its reply, or an empty one (and the connection dropped) on failure.
  Reply command(std::initializer_list<std::string> args) { return command(std::vector<std::string>(args)); }
  // One command of any length (a whole set of rooms in one HSET).
  Reply command(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const auto& a : args) argv.push_back(a.data()), lens.push_back(a.size());
    return commandArgv(argv, lens);
  }
  Reply commandArgv(std::vector<const char*>& argv, std::vector<size_t>& lens) {
    if (!ctx_) return Reply{};
    Reply r(redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (!r && ctx_->err) drop();
    return r;
  }
  void drop() {
    if (ctx_) redisFree(ctx_);
    ctx_ = nullptr;
    connected_ = false;
    seen_.clear();
    // Rooms nobody can join from here leave the listing until Redis is back.
    std::lock_guard lock(mutex_);
    for (auto& [name, listed] : listing_) {
      RoomInfo gone = listed.info;
      gone.removedFromList = true;
      changes_.push_back(gone);
    }
    listing_.clear();
    loads_.clear();
  }
  bool connect() {
    ctx_ = openRedis(host_, port_, password_, timeval{0, 300000});
    if (!ctx_) return false;
    connected_ = true;
    // Whatever Redis held of this server is rebuilt from what it holds now.
    if (!command({"DEL", roomsKey(self_)})) return false;
    std::lock_guard lock(mutex_);
    for (const auto& [name, info] : own_) ownChanged_.emplace(name, info);
    return true;
  }
  static std::string roomsKey(const std::string& id) { return "kx:rooms:" + id; }
  static std::string serverKey(const std::string& id) { return "kx:server:" + id; }
  static std::string inboxKey(const std::string& id) { return "kx:inbox:" + id; }

  void writeOwn() {
    std::map<std::string, RoomInfo> changed;
    std::vector<std::pair<std::string, std::string>> out;
    int load = 0;
    {
      std::lock_guard lock(mutex_);
      changed.swap(ownChanged_);
      out.swap(outbox_);
      load = load_;
    }
    settleNicks();
    // Notes first: a player waits on them.
    for (const auto& [to, note] : out) {
      command({"RPUSH", inboxKey(to), note});
      command({"PEXPIRE", inboxKey(to), std::to_string(kInboxLiveMs)});
    }
    std::vector<std::string> set{"HSET", roomsKey(self_)}, gone{"HDEL", roomsKey(self_)};
    for (const auto& [name, info] : changed) {
      if (info.removedFromList) {
        own_.erase(name);
        gone.push_back(name);
      } else {
        own_[name] = info;
        set.push_back(name);
        set.push_back(roomBytes(info));
      }
    }
    if (set.size() > 2) command(set);
    if (gone.size() > 2) command(gone);
    if (!changed.empty()) {
      // Readers fetch a server's rooms again only when its version moves.
      command({"HINCRBY", serverKey(self_), "version", "1"});
      command({"PEXPIRE", serverKey(self_), std::to_string(kTimeToLiveMs)});
    }
    if (Clock::now() < nextBeat_) return;
    nextBeat_ = Clock::now() + std::chrono::milliseconds(kHeartbeatMs);
    command({"HSET", serverKey(self_), "load", std::to_string(load)});
    command({"PEXPIRE", serverKey(self_), std::to_string(kTimeToLiveMs)});
    command({"PEXPIRE", roomsKey(self_), std::to_string(kTimeToLiveMs)});
    command({"SADD", "kx:servers", self_});
    refreshNicks();
    readOthers();
  }

  // Releases, then claims. With Redis out of reach a claim is granted here
  // (the room server keeps its own players apart) and written once it is back.
  void settleNicks() {
    std::vector<Claim> claims;
    std::vector<std::string> releases;
    {
      std::lock_guard lock(mutex_);
      claims.swap(claims_);
      releases.swap(releases_);
    }
    for (const auto& nick : releases) {
      held_.erase(nick);
      command({"EVAL", kReleaseScript, "1", nickKey(nick), self_});
    }
    std::vector<NickAnswer> answers;
    for (const auto& c : claims) {
      Reply r = command({"EVAL", kClaimScript, "1", nickKey(c.nick), self_, std::to_string(kTimeToLiveMs), c.from});
      const bool granted = !(r && r->type == REDIS_REPLY_INTEGER && r->integer == 0);
      if (granted) held_.insert(c.nick);
      answers.push_back(NickAnswer{c.ticket, c.nick, granted});
    }
    if (answers.empty()) return;
    std::lock_guard lock(mutex_);
    for (auto& a : answers) nickAnswers_.push_back(std::move(a));
  }

  void refreshNicks() {
    std::vector<std::string> args;
    auto send = [&] {
      if (args.empty()) return;
      std::vector<std::string> cmd{"EVAL", kRefreshScript, std::to_string(args.size())};
      cmd.insert(cmd.end(), args.begin(), args.end());
      cmd.push_back(self_);
      cmd.push_back(std::to_string(kTimeToLiveMs));
      command(cmd);
      args.clear();
    };
    for (const auto& nick : held_) {
      args.push_back(nickKey(nick));
      if (args.size() == kRefreshBatch) send();
    }
    send();
  }

  // Each heartbeat reads every other server's load and version; a server's
  // rooms are fetched again only when its version moved, and only the rooms
  // whose listing changed are decoded and passed on. A quiet lobby costs a
  // few small replies however many rooms it holds.
  void readOthers() {
    Reply ids = command({"SMEMBERS", "kx:servers"});
    if (!ids || ids->type != REDIS_REPLY_ARRAY) return;
    std::map<std::string, int> loads;
    std::set<std::string> present;
    for (size_t i = 0; i < ids->elements; ++i) {
      std::string id(ids->element[i]->str, ids->element[i]->len);
      if (id == self_) continue;
      Reply state = command({"HMGET", serverKey(id), "load", "version"});
      if (!state) return;
      auto field = [&](size_t k) {
        const redisReply* f = state->type == REDIS_REPLY_ARRAY && state->elements == 2 ? state->element[k] : nullptr;
        return f && f->type == REDIS_REPLY_STRING ? std::optional<std::string>(std::string(f->str, f->len)) : std::nullopt;
      };
      if (!field(0)) {
        // Its heartbeat ran out: it is gone, and so are its rooms.
        command({"SREM", "kx:servers", id});
        forget(id);
        continue;
      }
      present.insert(id);
      loads[id] = std::atoi(field(0)->c_str());
      Seen& seen = seen_[id];
      const std::string version = field(1).value_or("");
      if (!version.empty() && version == seen.version) continue;
      Reply rooms = command({"HGETALL", roomsKey(id)});
      if (!rooms) return;
      seen.version = version;
      std::map<std::string, std::string> now;
      for (size_t k = 0; k + 1 < rooms->elements; k += 2)
        now.emplace(std::string(rooms->element[k]->str, rooms->element[k]->len),
                    std::string(rooms->element[k + 1]->str, rooms->element[k + 1]->len));
      std::vector<Found> found;
      for (const auto& [name, bytes] : seen.rooms)
        if (!now.count(name)) found.push_back({name, std::nullopt});
      for (auto it = now.begin(); it != now.end();) {
        if (auto was = seen.rooms.find(it->first); was != seen.rooms.end() && was->second == it->second) {
          ++it;
          continue;
        }
        std::optional<RoomInfo> info = roomFrom(it->second);
        if (info && info->name != it->first) info.reset();
        const bool readable = info.has_value();
        found.push_back({it->first, std::move(info)});
        // An unreadable listing is left out, as if it were not there.
        it = readable ? std::next(it) : now.erase(it);
      }
      seen.rooms = std::move(now);
      apply(id, found);
    }
    for (auto it = seen_.begin(); it != seen_.end();) {
      const std::string id = it++->first;
      if (!present.count(id)) forget(id);
    }
    std::lock_guard lock(mutex_);
    loads_ = std::move(loads);
  }

  struct Found {
    std::string name;
    std::optional<RoomInfo> info;  // none: gone
  };

  void forget(const std::string& server) {
    auto it = seen_.find(server);
    if (it == seen_.end()) return;
    std::vector<Found> found;
    for (const auto& [name, bytes] : it->second.rooms) found.push_back({name, std::nullopt});
    seen_.erase(it);
    apply(server, found);
  }

  // One server's rooms that changed or left, into the listing the room
  // server reads, each also passed on as a change.
  void apply(const std::string& server, std::vector<Found>& found) {
    std::lock_guard lock(mutex_);
    for (auto& [name, info] : found) {
      auto it = listing_.find(name);
      if (!info) {
        if (it == listing_.end() || it->second.server != server) continue;
        RoomInfo gone = it->second.info;
        gone.removedFromList = true;
        changes_.push_back(std::move(gone));
        listing_.erase(it);
      } else if (it == listing_.end() || it->second.server != server || !sameListing(it->second.info, *info)) {
        changes_.push_back(*info);
        listing_[name] = ListedRoom{std::move(*info), server};
      }
    }
  }

  // The reader thread: a note is handed on as soon as it is pushed.
  void readNotes() {
    redisContext* c = nullptr;
    const std::string key = inboxKey(self_);
    while (!stop_) {
      if (!c) {
        c = openRedis(host_, port_, password_, timeval{0, 300000});
        if (!c) {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          continue;
        }
        redisSetTimeout(c, timeval{2, 0});
      }
      // A short wait, so that a stopping server is not held up for long.
      const char* argv[] = {"BLPOP", key.data(), "0.2"};
      const size_t lens[] = {5, key.size(), 3};
      Reply r(redisCommandArgv(c, 3, argv, lens));
      if (!r) {
        if (c->err) {
          redisFree(c);
          c = nullptr;
        }
        continue;
      }
      if (r->type != REDIS_REPLY_ARRAY || r->elements != 2) continue;
      auto fields = unpack(std::string(r->element[1]->str, r->element[1]->len));
      if (!fields || fields->size() < 2) continue;
      std::lock_guard lock(mutex_);
      inbox_.push_back(DirectoryNote{fields->front(), {fields->begin() + 1, fields->end()}});
    }
    if (c) redisFree(c);
  }

  void run() {
    while (!stop_) {
      if (!ctx_ && !connect()) {
        if (ctx_) drop();
        settleNicks();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        continue;
      }
      writeOwn();
      // Until a note is to go out, or the next listing changes are due.
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_ || !outbox_.empty() || !claims_.empty(); });
    }
  }

  const std::string host_;
  const uint16_t port_;
  const std::string self_;
  const std::string password_;
  std::thread thread_, reader_;
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> connected_{false};
  mutable std::mutex mutex_;
  // Shared with the main thread (under mutex_).
  std::map<std::string, RoomInfo> ownChanged_;
  int load_ = 0;
  std::vector<std::pair<std::string, std::string>> outbox_;
  std::vector<DirectoryNote> inbox_;
  std::map<std::string, ListedRoom> listing_;
  std::map<std::string, int> loads_;  // players per other server
  std::vector<RoomInfo> changes_;
  struct Claim {
    uint64_t ticket;
    std::string nick, from;
  };
  std::vector<Claim> claims_;
  std::vector<std::string> releases_;
  std::vector<NickAnswer> nickAnswers_;
  // The thread's own.
  std::set<std::string> held_;  // nicknames in use on this server
  redisContext* ctx_ = nullptr;
  std::map<std::string, RoomInfo> own_;
  struct Seen {
    std::string version;
    std::map<std::string, std::string> rooms;  // name -> listing bytes
  };
  std::map<std::string, Seen> seen_;  // other servers' rooms as last fetched
  Clock::time_point nextBeat_{};
};

}  // namespace

std::unique_ptr<RoomDirectory> makeRedisDirectory(const std::string& host, uint16_t port, const std::string& self,
                                                  const std::string& password, std::string& error) {
  if (host.empty() || port == 0) {
    error = "the directory needs redis://HOST:PORT";
    return nullptr;
  }
  if (self.empty() || self.find(':') == std::string::npos) {
    error = "--directory needs --public-address HOST:PORT, where players reach this server";
    return nullptr;
  }
  // A Redis that answers now must let us in; one that does not answer yet is waited for.
  std::string refused;
  if (redisContext* c = openRedis(host, port, password, timeval{0, 500000}, &refused)) redisFree(c);
  if (!refused.empty()) {
    error = "Redis at " + host + ":" + std::to_string(port) + " refused us: " + refused +
            (password.empty() ? " (give its password with --directory-password-file FILE or KX_DIRECTORY_PASSWORD)"
                              : " (check the directory password)");
    return nullptr;
  }
  return std::make_unique<RedisDirectory>(host, port, self, password);
}

}  // namespace platform
