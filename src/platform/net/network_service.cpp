/*
 * Runs the client side of the room protocol. Requests are checked against state_, encoded and put
 * in one of two outgoing lists, which flush() sends in the LateUpdate phase at the send rate. In
 * the NetworkPoll phase poll() takes the transport's events in order and gives decoded messages to
 * Impl::handle, which updates state_, room_ and localPlayer_ and then calls the callback targets.
 * Remote calls, object creation and state streams find their objects by view id through a cache of
 * views. attach() must have run first, since its hooks drive both halves.
 */
#include "platform/net/network_service.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>

#include "platform/engine/content.h"
#include "platform/engine/game_object.h"
#include "platform/engine/guard.h"
#include "platform/engine/world.h"
#include "platform/net/loopback.h"
#include "platform/net/network_components.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace platform {

using wire::Message;
using wire::MsgKind;

namespace {
using wire::kViewsPerActor;

// An empty value falls through to a default Arg, which stands for a call without an argument.
Arg toArg(const NetValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return Arg(*b);
  if (auto* i = std::get_if<int32_t>(&v)) return Arg(static_cast<int>(*i));
  if (auto* f = std::get_if<float>(&v)) return Arg(*f);
  if (auto* s = std::get_if<std::string>(&v)) return Arg(*s);
  return Arg{};
}

// Applies a change set where an empty value deletes its key: {a:1, b:2} changed by {a:none, c:3}
// becomes {b:2, c:3}. Keys not mentioned stay.
void merge(NetProperties& into, const NetProperties& changed) {
  for (const auto& [k, v] : changed) {
    if (std::holds_alternative<std::monostate>(v)) into.erase(k);
    else into[k] = v;
  }
}
}  // namespace

float NetStream::receiveFloat(float fallback) {
  NetValue v = receive();
  if (auto* f = std::get_if<float>(&v)) return *f;
  // A whole number written as an integer is accepted too, so writer and reader need not agree on
  // int against float.
  if (auto* i = std::get_if<int32_t>(&v)) return static_cast<float>(*i);
  return fallback;
}
Vec3 NetStream::receiveVec3() {
  float x = receiveFloat(), y = receiveFloat(), z = receiveFloat();
  return {x, y, z};
}
Quat NetStream::receiveQuat() {
  // Declarators are evaluated left to right, so the values are taken as w, x, y, z. Written as
  // arguments of the constructor call, their order would be unspecified and the components could
  // be mixed up.
  float w = receiveFloat(1), x = receiveFloat(), y = receiveFloat(), z = receiveFloat();
  return Quat(w, x, y, z);
}

// The service's working state and helpers. It writes the owner's state_, room_ and localPlayer_
// directly through self, so the owner must outlive it and localPlayer_ has to be kept in step with
// the matching entry in room_.players (see syncLocal).
struct NetworkService::Impl {
  NetworkService& self;
  World* world = nullptr;
  std::shared_ptr<LoopbackServer> loopback;
  std::unique_ptr<ClientTransport> transport;
  // A registered listener. When it is also a component, guard follows its lifetime and notify()
  // skips it once it is gone. For any other listener only the raw pointer is held, so it must be
  // removed before it is deleted.
  struct Target {
    NetworkCallbacks* callbacks;
    Ref<Component> guard;
    bool guarded;
    bool removed = false;
  };
  std::vector<Target> targets;
  std::deque<ClientTransport::Event> inbox;  // read, not yet handled
  // Messages already encoded, waiting for sendNow(). The two lists differ in delivery, and all
  // reliable ones go out ahead of the unreliable ones.
  std::vector<std::vector<uint8_t>> reliableOut;
  std::vector<std::vector<uint8_t>> unreliableOut;
  bool paused = false;  // a level load was ordered: the rest waits for the next frame
  // Where a refused room request returns to: a join that fails from JoinedLobby ends in
  // JoinedLobby again.
  ClientState beforeRequest = ClientState::ConnectedToMaster;
  // Remembered so that a seat refused after a redirect is reported as the failure of the request
  // the game made.
  MsgKind lastRequest = MsgKind::JoinRoom;
  // The room is on another server of the lobby: the seat kept there, taken once connected.
  struct Hop {
    std::string room, token;
  };
  std::optional<Hop> hop;
  bool hopping = false;  // until the seat there is taken or refused
  // Set by the CreatedRoom message and used up by JoinedRoom, so that OnCreatedRoom runs when
  // room_ is already filled in.
  bool createdRoom = false;
  NetProperties pendingProps;  // set while joining: sent once in the room
  // Far in the past, so the first flush passes the rate check even when the clock starts at zero.
  double lastSend = -1e9;
  double lastSerialize = -1e9;
  std::map<std::string, std::string, std::less<>> templates;
  // View ids to views, a cache only. Entries can go stale when an object dies or an id changes;
  // findView() and serializeViews() drop them on the way.
  std::unordered_map<int32_t, Ref<NetworkView>> views;
  // The next slot within this player's range of ids; create() adds the base and the owner's share.
  // Slot 0 is not handed out.
  int32_t nextView = 1;
  int32_t nextRoomView = 1;
  // The world's phase hooks outlive a replaced service: they check this first.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  explicit Impl(NetworkService& s) : self(s) {}

  // Null until attach(); info() and warn() are silent then.
  Log* log() { return world ? &world->log() : nullptr; }
  void info(const std::string& text) {
    if (auto* l = log()) l->info("Network: " + text);
  }
  void warn(const std::string& text) {
    if (auto* l = log()) l->warning("Network: " + text);
  }

  template <class F>
  void notify(const char* what, F&& fn) {
    // A target added or removed during the dispatch takes effect afterwards.
    std::vector<Target> now = targets;
    for (auto& t : now) {
      // The component has been destroyed without being removed from the list, so its callbacks
      // pointer must not be touched.
      if (t.guarded && !t.guard) continue;
      // The live list is asked again before each call: a target that an earlier callback removed
      // is skipped at once, as its pointer may already be invalid. One that was added is not in
      // the copy and waits for the next notification.
      bool still = std::any_of(targets.begin(), targets.end(),
                               [&](const Target& x) { return x.callbacks == t.callbacks && !x.removed; });
      if (!still) continue;
      if (world) guarded(world->log(), t.guarded ? t.guard.get() : nullptr, what, [&] { fn(*t.callbacks); });
      else fn(*t.callbacks);
    }
  }

  // Encodes immediately, so the message keeps the values of this moment however long it waits for
  // a flush. One that cannot be encoded is logged and dropped.
  void queue(const Message& m, bool reliable = true) {
    std::vector<uint8_t> bytes;
    if (!wire::encode(m, bytes)) {
      warn(std::string("a ") + wire::toString(m.kind) + " message is over the size limits; not sent");
      return;
    }
    (reliable ? reliableOut : unreliableOut).push_back(std::move(bytes));
  }

  void sendNow() {
    // With no connection the queued messages are discarded, so the next connection does not begin
    // with leftovers.
    if (!transport) {
      reliableOut.clear();
      unreliableOut.clear();
      return;
    }
    for (auto& b : reliableOut) transport->send(b, true);
    for (auto& b : unreliableOut) transport->send(b, false);
    reliableOut.clear();
    unreliableOut.clear();
  }

  // Nickname and custom properties are kept on purpose: the next room request sends them again.
  void resetRoom() {
    self.room_ = NetRoom{};
    self.localPlayer_.actorNumber = 0;
    self.localPlayer_.isMasterClient = false;
    self.localPlayer_.isLocal = true;
  }

  // The one place where a connection ends for the game, whether it dropped, was closed on request
  // or was refused at the greeting. Everything is reset before the notification, so OnDisconnected
  // may call connectUsingSettings() straight away: state_ is Disconnected and the old transport is
  // gone.
  void lost(DisconnectCause cause) {
    bool wasConnected = self.state_ != ClientState::Disconnected;
    if (transport) transport->disconnect();
    transport.reset();
    inbox.clear();
    reliableOut.clear();
    unreliableOut.clear();
    // Taken before state_ is overwritten. Leaving counts as well, because the room's objects still
    // exist until the server confirms the departure.
    bool wasInRoom = self.inRoom() || self.state_ == ClientState::Leaving;
    // Saved for the ownership test below, since resetRoom() sets the number to 0.
    const int32_t me = self.localPlayer_.actorNumber;
    self.state_ = ClientState::Disconnected;
    self.lastDisconnect_ = cause;
    hopping = false;
    // What this player made stays, its own now (a car mid-race keeps
    // driving); the others' copies go once everyone has been told.
    if (wasInRoom)
      for (auto& [id, ref] : views)
        if (NetworkView* v = ref.get(); v && v->networked && v->ownerActorNr == me) v->keptOffline = true;
    resetRoom();
    if (wasConnected) {
      info(std::string("disconnected (") + toString(cause) + ")");
      notify("OnDisconnected", [&](NetworkCallbacks& c) { c.OnDisconnected(cause); });
    }
    // Runs after the callbacks, so they can still look at the other players' objects.
    if (wasInRoom) destroyNetworkedObjects();
  }

  // Every networked object of the room but those kept offline.
  void destroyNetworkedObjects() {
    // Views placed in a scene are not networked and stay; objects already on their way out are not
    // destroyed a second time.
    if (!world) return;
    for (auto& [id, ref] : views)
      if (NetworkView* v = ref.get(); v && v->networked && !v->keptOffline && !v->gameObject().destroying()) world->destroy(&v->gameObject());
  }

  // The pointer reaches into room_.players, so it is invalid after an insert or erase there.
  NetPlayer* player(int32_t actor) {
    for (auto& p : self.room_.players)
      if (p.actorNumber == actor) return &p;
    return nullptr;
  }

  // The entry in the room's list is authoritative: the whole of it, flags included, replaces
  // localPlayer_. If the local actor is not listed nothing changes.
  void syncLocal() {
    if (NetPlayer* me = player(self.localPlayer_.actorNumber)) {
      self.localPlayer_ = *me;
      self.nickName_ = me->nickName;
    }
  }

  // Recomputes the flag for all players, so at most one holds it; the sync then carries it into
  // localPlayer_.
  void setMaster(int32_t actor) {
    self.room_.masterClientId = actor;
    for (auto& p : self.room_.players) p.isMasterClient = p.actorNumber == actor;
    syncLocal();
  }

  bool sendRoomRequest(const Message& m);
  void handle(Message& m);
  void onRpc(const Message& m);
  void onInstantiate(const Message& m);
  void onViewState(const Message& m);
  void serializeViews();
};

NetworkService::NetworkService() : impl_(std::make_unique<Impl>(*this)) { localPlayer_.isLocal = true; }

NetworkService::~NetworkService() {
  *impl_->alive = false;
  if (impl_->transport) impl_->transport->disconnect();
}

void NetworkService::attach(World& world) {
  // A second attach would add the hooks again and poll twice a frame.
  if (impl_->world) return;
  impl_->world = &world;
  // Each hook holds its own share of the flag, so it can still read it after the Impl is freed,
  // and touches the service only while it is true.
  auto alive = impl_->alive;
  world.addPhaseHook(Phase::NetworkPoll, [this, alive] {
    if (*alive) poll();
  });
  world.addPhaseHook(Phase::LateUpdate, [this, alive] {
    if (*alive) flush();
  });
  world.addPhaseHook(Phase::Shutdown, [this, alive] {
    if (*alive && impl_->transport) {
      // Sends what is waiting regardless of the send rate, as no later flush will come.
      impl_->sendNow();
      impl_->transport->disconnect();
      impl_->transport.reset();
    }
  });
}

void installNetwork(World& world) {
  // An existing service is kept, so a repeated call does not replace a live connection.
  if (world.hasService<NetworkService>()) return;
  auto service = std::make_shared<NetworkService>();
  service->attach(world);
  world.setService(service);
}

// Takes effect at the next connect; a transport already in use is left alone.
void NetworkService::useLoopback(std::shared_ptr<LoopbackServer> server) { impl_->loopback = std::move(server); }
bool NetworkService::usesLoopback() const { return impl_->loopback != nullptr; }

// Disconnecting still counts as connected until the poll that delivers the event.
bool NetworkService::isConnected() const { return state_ != ClientState::Disconnected && state_ != ClientState::Connecting; }

bool NetworkService::isConnectedAndReady() const {
  // Only the resting states qualify; while a request is waiting for its answer this is false.
  return state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby || state_ == ClientState::Joined;
}

bool NetworkService::connectUsingSettings() {
  if (state_ != ClientState::Disconnected) {
    impl_->warn(std::string("connect ignored: already ") + toString(state_));
    return false;
  }
  impl_->transport = impl_->loopback ? impl_->loopback->makeClient() : makeUdpTransport();
  state_ = ClientState::Connecting;
  lastDisconnect_ = DisconnectCause::None;
  impl_->info(impl_->loopback ? "connecting to the in-process server"
                              : "connecting to " + settings_.serverHost + ":" + std::to_string(settings_.serverPort));
  impl_->transport->connect(settings_);
  return true;
}

void NetworkService::disconnect() {
  if (state_ == ClientState::Disconnected) return;
  // Messages queued this frame, such as a LeaveRoom, would otherwise be lost with the transport.
  impl_->sendNow();
  // The notification comes with the next poll, like every other.
  if (impl_->transport) impl_->transport->disconnect();
  impl_->transport.reset();
  // Unhandled messages of the old connection must not run any more; the event made below is then
  // the only one left. poll() reads the inbox even without a transport, so it still arrives.
  impl_->inbox.clear();
  ClientTransport::Event e;
  e.type = ClientTransport::Event::Disconnected;
  e.cause = DisconnectCause::ClientRequest;
  impl_->inbox.push_back(std::move(e));
  state_ = ClientState::Disconnecting;
}

void NetworkService::addCallbackTarget(NetworkCallbacks* target) {
  if (!target) return;
  auto& ts = impl_->targets;
  // Adding a target again moves it to the end of the list instead of calling it twice.
  ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Impl::Target& t) { return t.callbacks == target; }), ts.end());
  // A cross-cast that finds out whether the listener is a component as well. The result is also
  // stored as a flag, because an empty guard alone could not tell a destroyed component from a
  // listener that never was one.
  auto* component = dynamic_cast<Component*>(target);
  ts.push_back(Impl::Target{target, Ref<Component>(component), component != nullptr});
}

void NetworkService::removeCallbackTarget(NetworkCallbacks* target) {
  auto& ts = impl_->targets;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Impl::Target& t) { return t.callbacks == target; }), ts.end());
}

// Requests -------------------------------------------------------------------

namespace {
bool readyForRoomRequest(ClientState s) { return s == ClientState::ConnectedToMaster || s == ClientState::JoinedLobby; }
}  // namespace

bool NetworkService::joinLobby() {
  if (state_ != ClientState::ConnectedToMaster) {
    impl_->warn(std::string("joinLobby ignored while ") + toString(state_));
    return false;
  }
  // The waiting state blocks a second request until LobbyJoined or an Error settles this one.
  state_ = ClientState::JoiningLobby;
  Message m;
  m.kind = MsgKind::JoinLobby;
  impl_->queue(m);
  return true;
}

// The state stays JoinedLobby until LobbyLeft arrives, so a room request made in between is still
// accepted.
bool NetworkService::leaveLobby() {
  if (state_ != ClientState::JoinedLobby) return false;
  Message m;
  m.kind = MsgKind::LeaveLobby;
  impl_->queue(m);
  return true;
}

namespace {
// A create, join or join-at-random request: it carries the nickname and the
// properties kept so far, and the state waits for the answer.
Message roomRequest(MsgKind kind, std::string name, const NetPlayer& local) {
  Message m;
  m.kind = kind;
  m.name = std::move(name);
  m.text = local.nickName;
  m.props = local.customProperties;
  return m;
}
}  // namespace

bool NetworkService::Impl::sendRoomRequest(const Message& m) {
  if (!readyForRoomRequest(self.state_)) {
    warn(std::string(wire::toString(m.kind)) + " ignored while " + toString(self.state_));
    return false;
  }
  // Must be read before state_ becomes Joining, or a refusal would put the client back into the
  // waiting state.
  beforeRequest = self.state_;
  lastRequest = m.kind;
  self.state_ = ClientState::Joining;
  queue(m);
  return true;
}

bool NetworkService::createRoom(std::string name, const RoomOptions& options) {
  Message m = roomRequest(MsgKind::CreateRoom, std::move(name), localPlayer_);
  m.options = options;
  return impl_->sendRoomRequest(m);
}

bool NetworkService::joinRoom(std::string name) { return impl_->sendRoomRequest(roomRequest(MsgKind::JoinRoom, std::move(name), localPlayer_)); }

bool NetworkService::joinRandomRoom() { return impl_->sendRoomRequest(roomRequest(MsgKind::JoinRandom, {}, localPlayer_)); }

bool NetworkService::leaveRoom() {
  if (state_ != ClientState::Joined) return false;
  Message m;
  m.kind = MsgKind::LeaveRoom;
  // From here on calls and property changes are refused, while room_ keeps its contents until the
  // server's LeftRoom.
  state_ = ClientState::Leaving;
  impl_->queue(m);
  return true;
}

void NetworkService::setNickName(std::string name) {
  if (name.size() > wire::kMaxNameBytes) name.resize(wire::kMaxNameBytes);
  nickName_ = name;
  localPlayer_.nickName = name;
  // Both branches send the same message. Nothing is sent while Connecting, since the Hello that
  // follows carries nickName_ anyway, nor without a transport.
  if (state_ == ClientState::Joined) {
    Message m;
    m.kind = MsgKind::SetNickname;
    m.text = std::move(name);
    impl_->queue(m);
  } else if (impl_->transport && state_ != ClientState::Connecting) {
    Message m;
    m.kind = MsgKind::SetNickname;
    m.text = std::move(name);
    impl_->queue(m);
  }
}

const NetPlayer& NetworkService::localPlayer() const { return localPlayer_; }

bool NetworkService::joiningElsewhere() const { return impl_->hopping; }

// Outside a room the changes are merged here and travel with the next create or join request.
// Inside one they are only sent: the local copy changes when the server's PlayerProps comes back,
// in the same way as for the other players.
bool NetworkService::setLocalPlayerProperties(const NetProperties& changed) {
  if (state_ != ClientState::Joined) {
    merge(localPlayer_.customProperties, changed);
    // The join request has gone with the old values: these follow it.
    if (state_ == ClientState::Joining)
      for (const auto& [k, v] : changed) impl_->pendingProps[k] = v;
    return true;
  }
  Message m;
  m.kind = MsgKind::SetPlayerProps;
  m.actor = localPlayer_.actorNumber;
  m.props = changed;
  impl_->queue(m);
  return true;
}

// Only sends the change. room_ is updated when the RoomProps message arrives, so reading a
// property right after this call gives the old value.
bool NetworkService::setRoomProperties(const NetProperties& changed) {
  if (state_ != ClientState::Joined) {
    impl_->warn("setRoomProperties outside a room");
    return false;
  }
  Message m;
  m.kind = MsgKind::SetRoomProps;
  m.props = changed;
  impl_->queue(m);
  return true;
}

bool NetworkService::setRoomOpen(bool open) {
  if (!isMasterClient()) {
    impl_->warn("only the master client opens or closes the room");
    return false;
  }
  Message m;
  // This message carries both flags, so the one that is not being changed is filled in from room_.
  m.kind = MsgKind::SetRoomFlags;
  m.open = open;
  m.visible = room_.isVisible;
  impl_->queue(m);
  return true;
}

bool NetworkService::setRoomVisible(bool visible) {
  if (!isMasterClient()) {
    impl_->warn("only the master client shows or hides the room");
    return false;
  }
  Message m;
  m.kind = MsgKind::SetRoomFlags;
  m.open = room_.isOpen;
  m.visible = visible;
  impl_->queue(m);
  return true;
}

bool NetworkService::isMasterClient() const { return inRoom() && room_.masterClientId == localPlayer_.actorNumber; }

const NetPlayer* NetworkService::masterClient() const { return inRoom() ? room_.player(room_.masterClientId) : nullptr; }

// Views and calls --------------------------------------------------------------

void NetworkService::noteView(NetworkView& view) {
  // Id 0 means none is assigned yet. A later view with the same id takes over the entry.
  if (view.viewID != 0) impl_->views[view.viewID] = Ref<NetworkView>(&view);
}

// Looks in the cache first and falls back to a walk over the world's objects, caching what it
// finds. A miss is not cached, so each lookup of an unknown id costs a full walk.
NetworkView* NetworkService::findView(int32_t viewID) {
  if (viewID == 0) return nullptr;
  auto it = impl_->views.find(viewID);
  if (it != impl_->views.end()) {
    NetworkView* v = it->second.get();
    // The entry is good only if the view is alive, still carries this id and its object is not
    // being destroyed. Otherwise it is dropped and the walk may find a replacement.
    if (v && v->viewID == viewID && !v->gameObject().destroying()) return v;
    impl_->views.erase(it);
  }
  if (!impl_->world) return nullptr;
  NetworkView* found = nullptr;
  impl_->world->forEachObject(true, [&](GameObject& o) {
    // Once an object has matched, the remaining ones are passed over.
    if (found) return;
    for (NetworkView* v : o.getComponents<NetworkView>())
      if (v->viewID == viewID) found = v;
  });
  if (found) impl_->views[viewID] = Ref<NetworkView>(found);
  return found;
}

const NetPlayer* NetworkService::ownerOf(const NetworkView& view) const {
  // Null also for a view whose owner is no longer in the room's list.
  if (!inRoom() || view.ownerActorNr == 0) return nullptr;
  return room_.player(view.ownerActorNr);
}

bool NetworkService::rpc(const NetworkView& view, std::string_view method, RpcTarget target, NetValue arg, bool reliable) {
  if (state_ != ClientState::Joined) {
    impl_->warn("remote call '" + std::string(method) + "' outside a room; not sent");
    return false;
  }
  if (view.viewID == 0) {
    impl_->warn("remote call '" + std::string(method) + "' on a view with no id; not sent");
    return false;
  }
  Message m;
  m.kind = MsgKind::Rpc;
  m.viewId = view.viewID;
  m.actor = localPlayer_.actorNumber;
  m.target = static_cast<uint8_t>(target);
  m.name = std::string(method);
  m.arg = std::move(arg);
  // Encoded here rather than through queue(), because the caller must learn from the result that a
  // call was too large. A buffered call goes out reliably whatever the caller asked for.
  std::vector<uint8_t> bytes;
  if (!wire::encode(m, bytes)) {
    impl_->warn("remote call '" + std::string(method) + "' is over the size limits; not sent");
    return false;
  }
  (reliable || isBuffered(target) ? impl_->reliableOut : impl_->unreliableOut).push_back(std::move(bytes));
  return true;
}

void NetworkService::registerTemplate(std::string name, std::string templatePath) {
  // Registering a name again replaces its path.
  impl_->templates[std::move(name)] = std::move(templatePath);
}

bool NetworkService::hasTemplate(std::string_view name) const { return impl_->templates.find(name) != impl_->templates.end(); }

namespace {
// The template's views in a fixed order (the same on every client).
std::vector<NetworkView*> viewsOf(GameObject& root) {
  std::vector<NetworkView*> out;
  root.getComponentsInChildren<NetworkView>(out, true);
  return out;
}
}  // namespace

GameObject* NetworkService::instantiate(std::string_view templateName, Vec3 position, Quat rotation, uint8_t group) {
  return create(templateName, position, rotation, group, false);
}

GameObject* NetworkService::instantiateRoomObject(std::string_view templateName, Vec3 position, Quat rotation, uint8_t group) {
  if (!isMasterClient()) {
    impl_->warn("instantiateRoomObject '" + std::string(templateName) + "': only the master client makes room objects");
    return nullptr;
  }
  return create(templateName, position, rotation, group, true);
}

// Builds the object on this client at once, gives its views ids and tells the room which ids they
// got, so other clients can build a matching copy. On failure it returns null and leaves no object
// behind.
GameObject* NetworkService::create(std::string_view templateName, Vec3 position, Quat rotation, uint8_t group, bool roomObject) {
  if (state_ != ClientState::Joined || !impl_->world) {
    impl_->warn("instantiate '" + std::string(templateName) + "' outside a room");
    return nullptr;
  }
  auto it = impl_->templates.find(templateName);
  if (it == impl_->templates.end()) {
    impl_->warn("instantiate: no registered template '" + std::string(templateName) + "'");
    return nullptr;
  }
  World& world = *impl_->world;
  const GameObject* original = nullptr;
  // A template that cannot be loaded throws; the game gets a warning and null instead.
  try {
    original = &world.templates().get(it->second);
  } catch (const std::exception& e) {
    impl_->warn(std::string("instantiate: ") + e.what());
    return nullptr;
  }
  // Made before the ids are checked, because only the finished object shows how many views need
  // one.
  GameObject& made = world.instantiate(*original, position, rotation);
  std::vector<NetworkView*> views = viewsOf(made);
  const int32_t owner = roomObject ? 0 : localPlayer_.actorNumber;
  // A room object's ids may have been used by an earlier master: skip those.
  int32_t& next = roomObject ? impl_->nextRoomView : impl_->nextView;
  if (roomObject)
    while (next < kViewsPerActor && findView(wire::kFirstNetworkedView + next)) ++next;
  // Keeps the ids inside the owner's range, so they cannot run into the next actor's. With next at
  // 1 and three views, slots 1, 2 and 3 are used, and 1 + 3 must be below kViewsPerActor.
  if (views.empty() || next + static_cast<int32_t>(views.size()) >= kViewsPerActor) {
    impl_->warn("instantiate: '" + std::string(templateName) + (views.empty() ? "' has no NetworkView" : "': out of view ids"));
    world.destroy(&made);
    return nullptr;
  }
  Message m;
  m.kind = MsgKind::Instantiate;
  m.actor = owner;
  m.name = std::string(templateName);
  m.position = position;
  m.rotation = rotation;
  m.group = group;
  for (NetworkView* v : views) {
    // Each owner has a block of kViewsPerActor ids: actor 2's slot 1 is the base + 2 *
    // kViewsPerActor + 1. Room objects use owner 0 and so the first block. next is a reference, so
    // the increment moves the stored counter on.
    v->viewID = wire::kFirstNetworkedView + owner * kViewsPerActor + next++;
    v->ownerActorNr = owner;
    v->networked = true;
    // Files the view under its new id; Awake() can only file the id a view has at that time.
    noteView(*v);
    // The order matters: the receiver gives the first id to the first view, and so on.
    m.ids.push_back(v->viewID);
  }
  impl_->queue(m);
  return &made;
}

bool NetworkService::destroy(GameObject& object) {
  NetworkView* view = object.getComponent<NetworkView>();
  if (!view || !view->networked) {
    impl_->warn("destroy: '" + object.path() + "' is not a networked object");
    return false;
  }
  // Outside a room there is nobody to tell and no owner to ask, so the object is only destroyed
  // locally. This is how objects kept after a lost connection can be removed.
  if (state_ == ClientState::Joined) {
    // The master client may destroy other players' objects too.
    if (!view->isMine() && !isMasterClient()) {
      impl_->warn("destroy: '" + object.path() + "' belongs to another player");
      return false;
    }
    Message m;
    m.kind = MsgKind::Destroy;
    m.viewId = view->viewID;
    m.actor = localPlayer_.actorNumber;
    impl_->queue(m);
  }
  if (impl_->world) impl_->world->destroy(&object);
  return true;
}

void NetworkService::loadLevel(std::string_view sceneName) {
  if (!impl_->world) return;
  // Only a master client with scene syncing on takes the room along; for anyone else the load is
  // local.
  if (inRoom() && automaticallySyncScene && isMasterClient()) {
    Message m;
    m.kind = MsgKind::LoadLevel;
    m.name = std::string(sceneName);
    impl_->queue(m);
  }
  impl_->world->scenes().LoadScene(sceneName);
}

void NetworkService::loadLevel(int buildIndex) {
  if (!impl_->world) return;
  auto& scenes = impl_->world->scenes();
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes.sceneCount()) {
    impl_->warn("loadLevel: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  // Turned into a name because the LoadLevel message identifies the scene by name.
  loadLevel(scenes.nameAt(buildIndex));
}

// The lower bound also protects the division by the rate in flush().
void NetworkService::setSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 120); }
void NetworkService::setSerializationRate(int perSecond) { serializationRate_ = std::clamp(perSecond, 1, 120); }

// The frame ----------------------------------------------------------------------

void NetworkService::poll() {
  Impl& im = *impl_;
  // Lifts the pause of an earlier level load. Events held back then are still at the front of the
  // inbox and are handled before the new ones.
  im.paused = false;
  if (im.transport) {
    std::vector<ClientTransport::Event> events;
    im.transport->poll(events);
    for (auto& e : events) im.inbox.push_back(std::move(e));
  }
  while (!im.inbox.empty() && !im.paused) {
    // Taken out before it is handled, because the handling may clear the inbox (a redirect or a
    // lost connection does).
    ClientTransport::Event e = std::move(im.inbox.front());
    im.inbox.pop_front();
    switch (e.type) {
      case ClientTransport::Event::Connected: {
        Message hello;
        hello.kind = MsgKind::Hello;
        hello.text = nickName_;
        im.queue(hello);
        // Connected to the server that holds the room: the claim follows the greeting in the same
        // send. hop is cleared so that a later connection does not claim again, while hopping
        // stays set until the seat is taken or refused.
        if (im.hop) {
          Message claim;
          claim.kind = MsgKind::ClaimSeat;
          claim.name = im.hop->room;
          claim.text = im.hop->token;
          claim.props = localPlayer_.customProperties;
          im.queue(claim);
          im.hop.reset();
        }
        // The greeting does not wait for the send rate.
        im.sendNow();
        break;
      }
      case ClientTransport::Event::Disconnected:
        im.lost(e.cause);
        // lost() has emptied the inbox and a callback may have begun a new connection; that one is
        // polled from the next frame on.
        return;
      case ClientTransport::Event::Data: {
        wire::Decoded d = wire::decode(e.data);
        // A bad message costs only itself; the connection goes on.
        if (!d.message) {
          im.warn("dropped a malformed message from the server: " + d.error);
          break;
        }
        im.handle(*d.message);
        break;
      }
    }
  }
}

void NetworkService::flush() {
  Impl& im = *impl_;
  if (!im.transport || !im.world) return;
  double now = im.world->time().unscaledTime();
  // The small tolerance keeps a stepped clock on time: at 10 per second, a difference that
  // rounding leaves a hair under 0.1 still counts. Storing now, not the planned time, means a long
  // frame is not followed by a burst to catch up.
  if (inRoom() && now - im.lastSerialize >= 1.0 / serializationRate_ - 1e-9) {
    im.lastSerialize = now;
    // Done before the lists are checked, so fresh states can leave in this same flush.
    im.serializeViews();
  }
  if (im.reliableOut.empty() && im.unreliableOut.empty()) return;
  // Too early: the messages stay queued. At a send rate of 20 and 60 frames a second they leave on
  // every third frame, 0.05 s apart.
  if (now - im.lastSend < 1.0 / sendRate_ - 1e-9) return;
  im.lastSend = now;
  im.sendNow();
}

void NetworkService::Impl::serializeViews() {
  float now = static_cast<float>(world->time().unscaledTime());
  for (auto it = views.begin(); it != views.end();) {
    NetworkView* v = it->second.get();
    if (!v) {
      it = views.erase(it);
      continue;
    }
    // Moved on before any observer runs, so that dropping this view's entry meanwhile does not
    // invalidate the iterator.
    ++it;
    // Leaves out views placed in a scene. Room objects also have owner 0 but are networked, so the
    // master client streams them.
    if (!v->isMine() || (v->isSceneView() && !v->networked) || !v->isActiveAndEnabled()) continue;
    NetStream stream;
    stream.writing_ = true;
    GameObject& o = v->gameObject();
    bool any = false;
    // All observers of the object write into one stream in component order, with nothing marking
    // where one ends. The receiver reads it the same way, so the object needs the same observers
    // in the same order on every client.
    for (size_t i = 0; i < o.componentCount(); ++i)
      if (auto* obs = dynamic_cast<NetworkObserver*>(&o.componentAt(i)); obs && !o.componentAt(i).destroyed()) {
        any = true;
        guarded(world->log(), &o.componentAt(i), "OnSerializeView", [&] { obs->OnSerializeView(stream); });
      }
    // Without an observer no message is sent; an observer that writes nothing still causes an
    // empty one.
    if (!any) continue;
    Message m;
    m.kind = MsgKind::ViewState;
    m.viewId = v->viewID;
    m.actor = self.localPlayer_.actorNumber;
    m.time = now;
    m.values = std::move(stream.values_);
    // Sent unreliably: a lost state is made up for by the next.
    queue(m, false);
  }
}

// Applies one server message. State and room data are changed before the callbacks run, so these
// read the new values and may start a new request. Messages about players or the room are ignored
// when the client is not in one.
void NetworkService::Impl::handle(Message& m) {
  NetworkService& s = self;
  switch (m.kind) {
    case MsgKind::Welcome:
      // After a redirect the state is still Joining, so the second server's Welcome ends here and
      // the game does not hear OnConnectedToMaster twice.
      if (s.state_ != ClientState::Connecting) return;
      s.state_ = ClientState::ConnectedToMaster;
      info("connected");
      notify("OnConnectedToMaster", [](NetworkCallbacks& c) { c.OnConnectedToMaster(); });
      return;
    case MsgKind::Error: {
      // An Error names the kind of request it refuses in target.
      auto request = static_cast<MsgKind>(m.target);
      if (request == MsgKind::ClaimSeat) request = lastRequest;
      auto code = static_cast<NetError>(m.code);
      bool roomRequest = request == MsgKind::CreateRoom || request == MsgKind::JoinRoom || request == MsgKind::JoinRandom;
      if (roomRequest && s.state_ == ClientState::Joining) {
        // Restored before the callback, so that it can try another room at once.
        s.state_ = beforeRequest;
        hopping = false;
        // Nothing is lost: these values were merged into the local player too, and the next
        // request carries them.
        pendingProps.clear();
        info(std::string(wire::toString(request)) + " failed: " + m.text);
        if (request == MsgKind::CreateRoom)
          notify("OnCreateRoomFailed", [&](NetworkCallbacks& c) { c.OnCreateRoomFailed(code, m.text); });
        else if (request == MsgKind::JoinRoom)
          notify("OnJoinRoomFailed", [&](NetworkCallbacks& c) { c.OnJoinRoomFailed(code, m.text); });
        else
          notify("OnJoinRandomFailed", [&](NetworkCallbacks& c) { c.OnJoinRandomFailed(code, m.text); });
        return;
      }
      if (request == MsgKind::Hello) {
        warn("the server refused us: " + m.text);
        // A refused greeting ends the connection; any code but NicknameTaken is reported as a
        // version mismatch.
        lost(code == NetError::NicknameTaken ? DisconnectCause::NicknameTaken : DisconnectCause::VersionMismatch);
        return;
      }
      // The lobby request has no failure callback: the state goes back and the refusal is logged.
      if (request == MsgKind::JoinLobby && s.state_ == ClientState::JoiningLobby) s.state_ = ClientState::ConnectedToMaster;
      warn("the server refused " + std::string(wire::toString(request)) + ": " + m.text);
      return;
    }
    case MsgKind::Redirect: {
      // A copy, so that following the redirect leaves settings_ with the configured server for the
      // next connect.
      NetworkSettings there = s.settings_;
      if (s.state_ != ClientState::Joining || loopback || !there.parseAddress(m.address)) {
        warn("ignored a Redirect to " + m.address + " while " + toString(s.state_));
        return;
      }
      // One join to the player: the state stays Joining while the client
      // moves to the server that holds the room and takes its seat there.
      info("room " + m.name + " is on " + m.address + "; joining it there");
      // Kept until the new transport reports Connected, when poll() sends the claim.
      hop = Hop{m.name, m.text};
      hopping = true;
      // The new server has not put this client in a lobby, so a refusal there must not restore
      // JoinedLobby.
      beforeRequest = ClientState::ConnectedToMaster;
      transport->disconnect();
      // Events left from the old server must not be taken for the new one's.
      inbox.clear();
      transport = makeUdpTransport();
      transport->connect(there);
      return;
    }
    case MsgKind::LobbyJoined:
      if (s.state_ == ClientState::JoiningLobby) s.state_ = ClientState::JoinedLobby;
      notify("OnJoinedLobby", [](NetworkCallbacks& c) { c.OnJoinedLobby(); });
      return;
    case MsgKind::LobbyLeft:
      if (s.state_ == ClientState::JoinedLobby) s.state_ = ClientState::ConnectedToMaster;
      notify("OnLeftLobby", [](NetworkCallbacks& c) { c.OnLeftLobby(); });
      return;
    case MsgKind::RoomList:
      notify("OnRoomListUpdate", [&](NetworkCallbacks& c) { c.OnRoomListUpdate(m.rooms); });
      return;
    case MsgKind::CreatedRoom:
      createdRoom = true;
      return;
    case MsgKind::JoinedRoom: {
      NetRoom room;
      room.name = m.name;
      room.isOpen = m.open;
      room.isVisible = m.visible;
      room.maxPlayers = m.options.maxPlayers;
      room.customProperties = m.props;
      room.players = m.players;
      // Sorted because a player who joins later is inserted by actor number.
      std::sort(room.players.begin(), room.players.end(), [](const NetPlayer& a, const NetPlayer& b) { return a.actorNumber < b.actorNumber; });
      for (auto& p : room.players) p.isLocal = p.actorNumber == m.actor;
      s.room_ = std::move(room);
      s.localPlayer_.actorNumber = m.actor;
      // The message's code holds the master's actor number. The local actor number must be set
      // first, as syncLocal() looks the player up by it.
      setMaster(m.code);
      // Slots start over, since ids are built on the actor number this room gave. For room objects
      // create() steps past ids that are in use.
      nextView = 1;
      nextRoomView = 1;
      s.state_ = ClientState::Joined;
      hopping = false;
      if (!pendingProps.empty()) {
        // Works only after state_ is Joined; before that the call would merge the values locally
        // and send nothing.
        s.setLocalPlayerProperties(pendingProps);
        pendingProps.clear();
      }
      info("joined room '" + m.name + "' as '" + s.nickName_ + "'");
      if (createdRoom) {
        createdRoom = false;
        notify("OnCreatedRoom", [](NetworkCallbacks& c) { c.OnCreatedRoom(); });
      }
      notify("OnJoinedRoom", [](NetworkCallbacks& c) { c.OnJoinedRoom(); });
      // text names the level the room is playing. The load is skipped when that scene is already
      // active; otherwise the messages behind this one wait for the next poll.
      if (s.automaticallySyncScene && !m.text.empty() && world && world->scenes().activeSceneName() != m.text) {
        world->scenes().LoadScene(m.text);
        paused = true;
      }
      return;
    }
    case MsgKind::LeftRoom:
      // Also accepted while Joined, that is without leaveRoom() having been called.
      if (s.state_ != ClientState::Leaving && s.state_ != ClientState::Joined) return;
      s.state_ = ClientState::ConnectedToMaster;
      resetRoom();
      info("left the room");
      notify("OnLeftRoom", [](NetworkCallbacks& c) { c.OnLeftRoom(); });
      // After the callbacks, so that OnLeftRoom can still reach the objects.
      destroyNetworkedObjects();
      return;
    case MsgKind::PlayerJoined: {
      // A player already listed is not added again.
      if (!s.inRoom() || m.players.size() != 1 || player(m.players[0].actorNumber)) return;
      NetPlayer p = m.players[0];
      p.isLocal = false;
      p.isMasterClient = p.actorNumber == s.room_.masterClientId;
      // Finds the first larger number to keep the list sorted: with 1, 2 and 5 present, player 3
      // goes in before 5.
      auto at = std::find_if(s.room_.players.begin(), s.room_.players.end(),
                             [&](const NetPlayer& x) { return x.actorNumber > p.actorNumber; });
      s.room_.players.insert(at, p);
      notify("OnPlayerEnteredRoom", [&](NetworkCallbacks& c) { c.OnPlayerEnteredRoom(p); });
      return;
    }
    case MsgKind::PlayerLeft: {
      NetPlayer* p = s.inRoom() ? player(m.actor) : nullptr;
      if (!p) return;
      // Copied first, because the erase ends the life of the entry p points to, and the callbacks
      // still need it.
      NetPlayer gone = *p;
      s.room_.players.erase(s.room_.players.begin() + (p - s.room_.players.data()));
      notify("OnPlayerLeftRoom", [&](NetworkCallbacks& c) { c.OnPlayerLeftRoom(gone); });
      return;
    }
    case MsgKind::PlayerProps: {
      NetPlayer* p = s.inRoom() ? player(m.actor) : nullptr;
      if (!p) {
        warn("properties for an unknown player " + std::to_string(m.actor));
        return;
      }
      merge(p->customProperties, m.props);
      syncLocal();
      NetPlayer copy = *p;
      // The callbacks get the raw change set, in which a removed key appears with an empty value.
      notify("OnPlayerPropertiesUpdate", [&](NetworkCallbacks& c) { c.OnPlayerPropertiesUpdate(copy, m.props); });
      return;
    }
    case MsgKind::RoomProps:
      if (!s.inRoom()) return;
      merge(s.room_.customProperties, m.props);
      notify("OnRoomPropertiesUpdate", [&](NetworkCallbacks& c) { c.OnRoomPropertiesUpdate(m.props); });
      return;
    // Updates the two flags silently; no callback reports them.
    case MsgKind::RoomFlags:
      if (!s.inRoom()) return;
      s.room_.isOpen = m.open;
      s.room_.isVisible = m.visible;
      return;
    case MsgKind::MasterChanged: {
      // A master who is not in the player list is ignored, so the lookup two lines down cannot
      // give null.
      if (!s.inRoom() || !player(m.actor)) return;
      setMaster(m.actor);
      NetPlayer master = *player(m.actor);
      notify("OnMasterClientSwitched", [&](NetworkCallbacks& c) { c.OnMasterClientSwitched(master); });
      return;
    }
    case MsgKind::Nickname:
      if (NetPlayer* p = s.inRoom() ? player(m.actor) : nullptr) {
        p->nickName = m.text;
        // For the local player this also puts the server's version of the name into nickName_.
        syncLocal();
      }
      return;
    case MsgKind::Rpc:
      onRpc(m);
      return;
    case MsgKind::Instantiate:
      onInstantiate(m);
      return;
    case MsgKind::Destroy: {
      NetworkView* v = self.findView(m.viewId);
      if (!v) {
        warn("destroy of an unknown view id " + std::to_string(m.viewId));
        return;
      }
      if (world) world->destroy(&v->gameObject());
      return;
    }
    case MsgKind::LoadLevel:
      if (!s.automaticallySyncScene || !world) return;
      info("loading level '" + m.name + "' with the room");
      world->scenes().LoadScene(m.name);
      // What follows belongs to the new level: it waits until it has loaded.
      paused = world->scenes().hasScene(m.name);
      return;
    case MsgKind::ViewState:
      onViewState(m);
      return;
    default:
      warn(std::string("unexpected ") + wire::toString(m.kind) + " from the server");
      return;
  }
}

// Runs a remote call on every component of the view's object that declares a matching operation
// and allows this sender. When none does, a single warning says why.
void NetworkService::Impl::onRpc(const Message& m) {
  if (!self.inRoom() || !world) return;
  NetworkView* view = self.findView(m.viewId);
  if (!view) {
    warn("remote call '" + m.name + "' for an unknown view id " + std::to_string(m.viewId));
    return;
  }
  GameObject& o = view->gameObject();
  // findView() rejects dying objects only in its cache; one found by the walk may still be on its
  // way out.
  if (o.destroying()) {
    warn("remote call '" + m.name + "' for the destroyed object '" + o.path() + "'");
    return;
  }
  const NetPlayer* known = self.room_.player(m.actor);
  // An unlisted sender gets a placeholder with just the actor number. It serves the warning text
  // only, since each rule below requires a known player.
  const NetPlayer sender = known ? *known : NetPlayer{m.actor, {}, {}, false, false};
  auto allowed = [&](RpcFrom from) {
    switch (from) {
      case RpcFrom::Nobody: return false;
      case RpcFrom::Room: return known != nullptr;
      case RpcFrom::Master: return known && m.actor == self.room_.masterClientId;
      // Scene views and room objects have no owning player, so the master client stands in.
      case RpcFrom::Owner: return known && m.actor == (view->isSceneView() ? self.room_.masterClientId : view->ownerActorNr);
    }
    return false;
  };
  // Only what a component declared callable from the network runs, and only
  // for the senders it named: everything else is refused here, once.
  const Arg arg = toArg(m.arg);
  // Collected first and called later, because a call may add or remove components and upset the
  // loop over them.
  std::vector<std::pair<Component*, const OpInfo*>> calls;
  RpcFrom refusedFor = RpcFrom::Nobody;
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component& c = o.componentAt(i);
    const OpInfo* op = c.destroyed() ? nullptr : world->registry().findOp(c, m.name, arg);
    if (!op) continue;
    // A component that refuses does not stop another that allows the call. The last refusing rule
    // is kept for the warning.
    if (allowed(op->remote)) calls.emplace_back(&c, op);
    else if (op->remote != RpcFrom::Nobody) refusedFor = op->remote;
  }
  if (calls.empty()) {
    std::string why = refusedFor == RpcFrom::Nobody ? "no operation of that name is callable from the network"
                                                    : std::string("only ") + toString(refusedFor) + " may send it";
    warn("refused remote call '" + m.name + "' on view " + std::to_string(m.viewId) + " ('" + o.path() + "') from actor " +
         std::to_string(m.actor) + (sender.nickName.empty() ? "" : " ('" + sender.nickName + "')") + ": " + why);
    return;
  }
  // The called code reads view and sender from rpcInfo_; the earlier contents return afterwards,
  // so the sender is not left visible outside the calls.
  RpcInfo previous = self.rpcInfo_;
  self.rpcInfo_.viewID = m.viewId;
  self.rpcInfo_.sender = sender;
  // Whether a component is destroyed is checked again here, as an earlier call in the list may
  // have destroyed it.
  for (auto& [c, op] : calls)
    if (!c->destroyed()) guarded(world->log(), c, op->name, [&] { op->call(*c, arg); });
  self.rpcInfo_ = previous;
}

void NetworkService::Impl::onInstantiate(const Message& m) {
  if (!self.inRoom() || !world) return;
  auto it = templates.find(m.name);
  if (it == templates.end()) {
    warn("a networked object of the unregistered template '" + m.name + "'; not created");
    return;
  }
  // All ids are checked before anything is built, so a refusal leaves nothing to undo.
  for (int32_t id : m.ids)
    if (NetworkView* v = self.findView(id)) {
      warn("a networked object reuses view id " + std::to_string(id) + " of '" + v->gameObject().path() + "'; not created");
      return;
    }
  const GameObject* original = nullptr;
  try {
    original = &world->templates().get(it->second);
  } catch (const std::exception& e) {
    warn(e.what());
    return;
  }
  GameObject& made = world->instantiate(*original, m.position, m.rotation);
  std::vector<NetworkView*> vs = viewsOf(made);
  // Ids are matched to views by position, so differing counts mean this client's template does not
  // fit the sender's. The copy is removed instead of being given wrong ids.
  if (vs.size() != m.ids.size()) {
    warn("a networked object of '" + m.name + "' with " + std::to_string(m.ids.size()) + " view ids for " + std::to_string(vs.size()) +
         " views; not created");
    world->destroy(&made);
    return;
  }
  for (size_t i = 0; i < vs.size(); ++i) {
    vs[i]->viewID = m.ids[i];
    vs[i]->ownerActorNr = m.actor;
    vs[i]->networked = true;
    self.noteView(*vs[i]);
  }
}

void NetworkService::Impl::onViewState(const Message& m) {
  if (!self.inRoom()) return;
  NetworkView* view = self.findView(m.viewId);
  if (!view || view->gameObject().destroying()) return;  // states are unreliable; a late one is no news
  // Accepts a state only from whoever controls the view: the master client for owner 0, otherwise
  // the owner. A state from the previous master that arrives after a switch is dropped here.
  if (view->isSceneView() ? m.actor != self.room_.masterClientId : view->ownerActorNr != m.actor) return;
  NetStream stream;
  stream.writing_ = false;
  // The time is the sender's own clock, not this client's.
  stream.sentAt_ = m.time;
  stream.values_ = m.values;
  GameObject& o = view->gameObject();
  // Must visit the components in the same order as serializeViews(), because the observers share
  // one run of values.
  for (size_t i = 0; i < o.componentCount(); ++i)
    if (auto* obs = dynamic_cast<NetworkObserver*>(&o.componentAt(i)); obs && !o.componentAt(i).destroyed())
      guarded(world->log(), &o.componentAt(i), "OnSerializeView", [&] { obs->OnSerializeView(stream); });
}

// NetworkView ------------------------------------------------------------------

bool NetworkView::isMine() const {
  // Tested first, so a kept object stays under local control with no room and even without a
  // service.
  if (keptOffline) return true;
  World& w = world();
  if (!w.hasService<NetworkService>()) return false;
  auto& net = w.service<NetworkService>();
  if (isSceneView()) return net.isMasterClient();
  // Actor numbers mean something only inside a room, hence the first test.
  return net.inRoom() && ownerActorNr == net.localPlayer().actorNumber;
}

bool NetworkView::RPC(std::string_view method, RpcTarget target, NetValue arg) const {
  return world().service<NetworkService>().rpc(*this, method, target, std::move(arg));
}

void NetworkView::Awake() {
  // Files the view under the id it has now; id 0 is ignored. If the service is installed later,
  // findView() still finds the view by walking the world.
  if (world().hasService<NetworkService>()) world().service<NetworkService>().noteView(*this);
}

}  // namespace platform
