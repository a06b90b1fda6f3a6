// The online menu and the room screen, played by real clients of an
// in-process room server: what each player sees after each step.

#include <gtest/gtest.h>

#include <regex>

#include "multiplayer/KX_UI_PlayerListLine.h"
#include "online_clients.h"
#include "platform/net/network_components.h"

namespace online_test {
namespace {

using platform::ClientState;

// The steps run from a refused login, through a good one, to a disconnect. Each stage checks both
// the panel shown and the network service's state, since the two could drift apart.
TEST_F(Online, LoginNeedsANicknameThenOpensTheLobby) {
  Client& a = player();
  EXPECT_EQ(a.panel(), "Login");
  // player() has opened the menu, which put a generated name in this field, so the field has to be
  // emptied to reach the refusal.
  a.get<platform::InputField>("OnlineMenu/Login/PlayerName").text.clear();
  a.click("OnlineMenu/Login/Login");
  frames(5);
  EXPECT_TRUE(a.world.log().contains("Player Name is invalid."));
  EXPECT_EQ(a.panel(), "Login");
  EXPECT_EQ(a.net().state(), ClientState::Disconnected);
  EXPECT_EQ(a.text("OnlineMenu/Status"), "Connection Status: Disconnected");

  a.get<platform::InputField>("OnlineMenu/Login/PlayerName").text = "Alice";
  a.click("OnlineMenu/Login/Login");
  // click() runs a single frame of this world, so the panel is seen before the server's answers
  // are in. The frames that follow carry the connection and the entry into the lobby.
  EXPECT_EQ(a.panel(), "Connecting");
  frames(10);
  EXPECT_EQ(a.panel(), "Selection");
  EXPECT_TRUE(a.net().inLobby());
  EXPECT_EQ(a.net().nickName(), "Alice");
  EXPECT_EQ(a.net().sendRate(), 30);
  EXPECT_EQ(a.net().serializationRate(), 30);
  EXPECT_TRUE(a.net().automaticallySyncScene);
  EXPECT_FALSE(a.ready());
  EXPECT_EQ(a.text("OnlineMenu/Status"), std::string("Connection Status: ") + platform::toString(ClientState::JoinedLobby));

  // Disconnecting, for any cause, goes back to the login.
  a.click("OnlineMenu/Selection/Disconnect");
  frames(5);
  EXPECT_EQ(a.panel(), "Login");
}

TEST_F(Online, GeneratedNamesOnlyWhenAsked) {
  // The number is a lone 0 or one to four digits without a leading zero: Player_0 and Player_9999
  // match, Player_007 and Player_10000 do not.
  const std::regex generatedPlayer("Player_(0|[1-9][0-9]{0,3})");
  const std::regex generatedRoom("Room_(0|[1-9][0-9]{0,3})");
  Client& a = player();
  EXPECT_TRUE(std::regex_match(a.get<platform::InputField>("OnlineMenu/Login/PlayerName").text, generatedPlayer));
  EXPECT_TRUE(std::regex_match(a.get<platform::InputField>("OnlineMenu/CreateRoom/RoomName").text, generatedRoom));
  // Over many draws every number lies in 0..9999.
  for (int i = 0; i < 5000; ++i) {
    const std::string name = game::KX_TandemLobbyManager::randomName(a.world, "Player_");
    ASSERT_TRUE(std::regex_match(name, generatedPlayer)) << name;
  }

  // Off: the scene's texts stay.
  clients.push_back(std::make_unique<Client>(server));
  // This client is built by hand because player() opens the menu at once. Both switches must be
  // off and the text set before SetMultiplayer(true), as opening the menu is what fills in the
  // names.
  Client& b = *clients.back();
  ASSERT_TRUE(b.world.scenes().loadNow("MainMenu"));
  b.lobby().randomizeInputName = false;
  b.lobby().randomizeRoomName = false;
  b.get<platform::InputField>("OnlineMenu/Login/PlayerName").text = "Kept";
  b.get<game::KX_MainMenuHandler>("GarageController").SetMultiplayer(true);
  frames(2);
  EXPECT_EQ(b.get<platform::InputField>("OnlineMenu/Login/PlayerName").text, "Kept");
  EXPECT_EQ(b.get<platform::InputField>("OnlineMenu/CreateRoom/RoomName").text, "");
}

TEST_F(Online, RoomListShowsOpenRoomsWithMapAndFreePlaces) {
  Client& a = creator("Alice", "Room_A", "CityMap");
  Client& c = loggedIn("Carol");
  c.click("OnlineMenu/Selection/ShowRooms");
  frames(6);
  ASSERT_EQ(lines(c, "OnlineMenu/RoomList/Content"), 1u);
  const std::string roomLine = line(c, "Room_A");
  EXPECT_EQ(c.text(roomLine + "/MapName"), "CityMap");
  EXPECT_EQ(c.text(roomLine + "/Join/Label"), "Join");
  EXPECT_TRUE(c.get<platform::Button>(roomLine + "/Join").interactable);

  Client& b = joiner("Bob", "Room_A");
  EXPECT_EQ(b.panel(), "PlayerList");
  frames(6);
  // The update replaced the line: two of two.
  ASSERT_EQ(lines(c, "OnlineMenu/RoomList/Content"), 1u);
  // The path is looked up again rather than taken from roomLine: line() passes over objects being
  // destroyed, so it finds the replacement.
  EXPECT_EQ(c.text(line(c, "Room_A") + "/Join/Label"), "Full");
  EXPECT_FALSE(c.get<platform::Button>(line(c, "Room_A") + "/Join").interactable);

  // Started rooms are closed and drop out of the list.
  a.click("OnlineMenu/PlayerList/Ready");
  b.click("OnlineMenu/PlayerList/Ready");
  frames(6);
  // Start needs both players ready, and click() throws when a button cannot be used, so a missing
  // start fails here and not in the list checks below.
  a.click("OnlineMenu/PlayerList/Start");
  frames(8);
  EXPECT_EQ(lines(c, "OnlineMenu/RoomList/Content"), 0u);
  EXPECT_TRUE(c.lobby().cachedRoomList.empty());
}

TEST_F(Online, RoomUpdatesKeepOnlyOpenVisibleListedRooms) {
  // This player has not logged in, so no list arrives from the server and the cache holds just
  // what the test hands to OnRoomListUpdate.
  Client& c = player();
  auto& lobby = c.lobby();
  // The flags are open, visible and removed, in that order. With two places per room, a player
  // count of 2 means full.
  auto room = [](const char* name, bool open, bool visible, bool removed, int players) {
    platform::RoomInfo r;
    r.name = name;
    r.isOpen = open;
    r.isVisible = visible;
    r.removedFromList = removed;
    r.playerCount = players;
    r.maxPlayers = 2;
    r.customProperties = {{"scene", std::string("CityMap")}};
    return r;
  };
  lobby.OnRoomListUpdate({room("A", true, true, false, 1), room("B", true, true, false, 1), room("C", true, true, false, 1)});
  // Closed, hidden and removed rooms go; a closed room never listed changes nothing; A comes again, now full.
  lobby.OnRoomListUpdate({room("A", true, true, false, 2), room("B", false, true, false, 1), room("C", true, false, false, 1),
                          room("D", false, true, false, 1)});
  // Of A, B and C just A is left: B came back closed, C hidden, and D was closed without ever
  // being listed. A's entry is overwritten, so its count goes from 1 to 2.
  EXPECT_EQ(lobby.cachedRoomList.size(), 1u);
  ASSERT_EQ(lobby.cachedRoomList.count("A"), 1u);
  EXPECT_EQ(lobby.cachedRoomList.at("A").playerCount, 2);
  // The same room comes twice in one update, first listed and then removed. Entries count in their
  // order, so the later one decides and E is not kept.
  lobby.OnRoomListUpdate({room("E", true, true, false, 0), room("E", true, true, true, 0)});
  EXPECT_EQ(lobby.cachedRoomList.count("E"), 0u);
  frames(1);
  EXPECT_EQ(lines(c, "OnlineMenu/RoomList/Content"), 1u);
  EXPECT_EQ(c.text("OnlineMenu/RoomList/Content/A/Join/Label"), "Full");
}

TEST_F(Online, StartButtonOnlyOnTheMasterWithEveryoneReady) {
  Client& a = creator("Alice", "Room_A");
  const std::string start = "OnlineMenu/PlayerList/Start";
  EXPECT_EQ(a.panel(), "PlayerList");
  // Alone and ready: no start.
  a.click("OnlineMenu/PlayerList/Ready");
  frames(6);
  EXPECT_TRUE(a.ready());
  EXPECT_FALSE(a.active(start));

  Client& b = joiner("Bob", "Room_A");
  ASSERT_EQ(lines(a, "OnlineMenu/PlayerList/Content"), 2u);
  EXPECT_EQ(a.text(line(a, "Bob") + "/Ready"), "Not Ready");
  EXPECT_EQ(a.text(line(a, "Alice") + "/Ready"), "Ready");
  EXPECT_FALSE(a.active(start));
  // Kick buttons: the master's, for the others only.
  EXPECT_TRUE(a.active(line(a, "Bob") + "/Kick"));
  EXPECT_FALSE(a.active(line(a, "Alice") + "/Kick"));
  EXPECT_FALSE(b.active(line(b, "Alice") + "/Kick"));

  // The toggle shows only once the server echoes it.
  b.click("OnlineMenu/PlayerList/Ready");
  // click() has stepped Bob's world alone for one frame, so this looks before the echo is back.
  // Calling frames() ahead of these two checks would make them fail.
  EXPECT_EQ(b.text(line(b, "Bob") + "/Ready"), "Not Ready");
  EXPECT_FALSE(b.ready());
  frames(6);
  EXPECT_EQ(b.text(line(b, "Bob") + "/Ready"), "Ready");
  EXPECT_EQ(b.get<platform::Image>("OnlineMenu/PlayerList/Ready/ReadyOn").color, (platform::Vec4{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(a.active(start));
  EXPECT_FALSE(b.active(start));

  b.click("OnlineMenu/PlayerList/Ready");
  frames(6);
  EXPECT_FALSE(a.active(start));
  EXPECT_EQ(a.text(line(a, "Bob") + "/Ready"), "Not Ready");
  EXPECT_EQ(b.get<platform::Image>("OnlineMenu/PlayerList/Ready/ReadyOn").color, (platform::Vec4{0, 0, 0, 1}));

  // Start pressed by the other player opens the joining panel and sends nothing.
  b.lobby().StartGameButton();
  frames(6);
  EXPECT_EQ(b.panel(), "Joining");
  // A real start closes the room and takes both players to the map, so an open room and an
  // unchanged scene on Alice's side show that no start reached her.
  EXPECT_TRUE(a.net().currentRoom()->isOpen);
  EXPECT_EQ(a.world.scenes().activeSceneName(), "MainMenu");
}

TEST_F(Online, MasterLeavingHandsTheRoomToTheOther) {
  Client& a = creator("Alice", "Room_A");
  Client& b = joiner("Bob", "Room_A");
  a.click("OnlineMenu/PlayerList/Ready");
  b.click("OnlineMenu/PlayerList/Ready");
  frames(6);
  // These asserts pin the state before the master leaves: both ready and Start showing. Without
  // them the hidden Start button at the end could pass for the wrong reason.
  ASSERT_TRUE(a.ready() && b.ready()) << a.ready() << b.ready();
  ASSERT_TRUE(a.net().isMasterClient());
  ASSERT_EQ(a.text(line(a, "Bob") + "/Ready"), "Ready");
  ASSERT_EQ(a.text(line(a, "Alice") + "/Ready"), "Ready");
  ASSERT_TRUE(a.active("OnlineMenu/PlayerList/Start"));

  a.click("OnlineMenu/PlayerList/Leave");
  frames(10);
  EXPECT_EQ(a.panel(), "Selection");
  EXPECT_FALSE(a.ready());
  EXPECT_TRUE(b.net().isMasterClient());
  ASSERT_EQ(lines(b, "OnlineMenu/PlayerList/Content"), 1u);
  // line() throws when it finds no line, so this checks that the one line left is Bob's and not a
  // stale one of Alice's.
  EXPECT_NO_THROW(line(b, "Bob"));
  // Bob is master now but alone, and without a bot one player cannot start.
  EXPECT_FALSE(b.active("OnlineMenu/PlayerList/Start"));
}

TEST_F(Online, BotsButtonFlipsTheStoredSwitchAndTheRoomProperty) {
  struct Case {
    int presses;
    int stored;
    bool room;
  };
  // Joining leaves the switch off, so one press gives 1 and true, and a second press gives 0 and
  // false.
  for (const Case& k : {Case{1, 1, true}, Case{2, 0, false}}) {
    SCOPED_TRACE(k.presses);
    clients.clear();
    // The new server must be in place before creator() runs, because each client is connected to
    // whatever `server` holds when it is built.
    server = std::make_shared<platform::LoopbackServer>();
    Client& a = creator("Alice", "Room_" + std::to_string(k.presses));
    a.store().SetInt("Bots", 1);  // a leftover from another room: joining resets it
    // creator() has already joined, so the callback is run again by hand to meet the leftover 1.
    // If the leftover survived, one press would give 0 instead of 1.
    a.lobby().OnJoinedRoom();
    frames(4);
    for (int i = 0; i < k.presses; ++i) {
      a.click("OnlineMenu/PlayerList/Bots");
      frames(4);
    }
    EXPECT_EQ(a.store().GetInt("Bots", -1), k.stored);
    // The fallback is the opposite of the expected value, so a missing property fails instead of
    // passing by chance. The -1 above does the same for the stored switch.
    EXPECT_EQ(platform::netBool(a.net().currentRoom()->customProperties, "bots", !k.room), k.room);
    // The button says which, and the bot sits in the room as a ready player.
    EXPECT_EQ(a.text("OnlineMenu/PlayerList/Bots/Label"), k.room ? "BOTS: ON" : "BOTS: OFF");
    EXPECT_EQ(lines(a, "OnlineMenu/PlayerList/Content"), k.room ? 2u : 1u);
    if (k.room) {
      EXPECT_EQ(a.text(line(a, "Bot") + "/Ready"), "Ready");
      EXPECT_FALSE(a.object(line(a, "Bot") + "/Kick").activeSelf());
    }
  }
  // A second player takes the seat: the bot's line goes.
  Client& b = joiner("Bob", "Room_2");
  frames(6);
  // The last case's clients are still alive: Alice is first in the list, in Room_2, with bots off
  // after two presses. The press below turns them on while both seats are taken.
  Client& a = *clients.front();
  EXPECT_EQ(lines(a, "OnlineMenu/PlayerList/Content"), 2u);
  a.click("OnlineMenu/PlayerList/Bots");
  frames(6);
  EXPECT_EQ(a.text("OnlineMenu/PlayerList/Bots/Label"), "BOTS: ON");
  EXPECT_EQ(b.text("OnlineMenu/PlayerList/Bots/Label"), "BOTS: ON");
  EXPECT_EQ(lines(a, "OnlineMenu/PlayerList/Content"), 2u) << "two players and no bot";
}

TEST_F(Online, JoiningStoresTheRoomsMap) {
  creator("Alice", "Room_A", "CityMap");
  // Bob has chosen HighwayMap beforehand, so finding CityMap in his store shows that joining
  // overwrote his own choice.
  Client& b = joiner("Bob", "Room_A", "HighwayMap");
  EXPECT_EQ(b.store().GetString("SelectedScene", ""), "CityMap");
  EXPECT_EQ(b.text("OnlineMenu/PlayerList/Map"), "Map: CityMap");
}

TEST_F(Online, QuickMatchWithoutRoomsCreatesOneForTheStoredMap) {
  Client& a = loggedIn("Alice", "HighwayMap");
  // The create panel is not opened here, yet quick match takes the new room's name from its field.
  a.get<platform::InputField>("OnlineMenu/CreateRoom/RoomName").text = "Room_Quick";
  a.click("OnlineMenu/Selection/QuickMatch");
  EXPECT_EQ(a.panel(), "JoinRandomRoom");
  // These frames have to cover two exchanges in a row: the search that finds no room, then the
  // creation of one.
  frames(12);
  ASSERT_TRUE(a.net().inRoom());
  EXPECT_EQ(a.net().currentRoom()->name, "Room_Quick");
  EXPECT_EQ(a.net().currentRoom()->maxPlayers, 2);
  EXPECT_EQ(platform::netString(a.net().currentRoom()->customProperties, "scene"), "HighwayMap");
  EXPECT_EQ(a.panel(), "PlayerList");

  // A second player's quick match finds it.
  Client& b = loggedIn("Bob", "CityMap");
  // Bob has CityMap stored and still lands in the HighwayMap room, so the stored map does not
  // narrow the search.
  b.click("OnlineMenu/Selection/QuickMatch");
  frames(12);
  ASSERT_TRUE(b.net().inRoom());
  EXPECT_EQ(b.net().currentRoom()->name, "Room_Quick");
}

TEST_F(Online, KickIsObeyedOnlyFromTheMaster) {
  Client& a = creator("Alice", "Room_A");
  Client& b = joiner("Bob", "Room_A");

  // Bob is no master: his call naming Alice changes nothing.
  b.get<platform::NetworkView>("OnlineMenu").RPC("KickPlayerRPC", platform::RpcTarget::All, std::string("Alice"));
  // The call goes to every client, Alice included, so she needs these frames to receive it before
  // her staying in the room means anything.
  frames(8);
  EXPECT_TRUE(a.net().inRoom());
  EXPECT_TRUE(b.net().inRoom());

  // A kick naming nobody in the room does nothing either.
  a.lobby().KickPlayerPanel("Nobody");
  a.click("OnlineMenu/KickPanel/Yes");
  frames(8);
  EXPECT_TRUE(b.net().inRoom());

  a.click(line(a, "Bob") + "/Kick");
  EXPECT_TRUE(a.active("OnlineMenu/KickPanel"));
  EXPECT_EQ(a.text("OnlineMenu/KickPanel/Question"), "Kick Player Bob?");
  a.click("OnlineMenu/KickPanel/Yes");
  // The panel closes with the press itself. Bob leaves later, once the call has crossed.
  EXPECT_FALSE(a.active("OnlineMenu/KickPanel"));
  frames(10);
  EXPECT_FALSE(b.net().inRoom());
  EXPECT_EQ(b.panel(), "Selection");
  EXPECT_FALSE(b.ready());
  EXPECT_TRUE(a.net().inRoom());
  EXPECT_EQ(lines(a, "OnlineMenu/PlayerList/Content"), 1u);
}

TEST_F(Online, FailedJoinGoesBackToTheSelection) {
  Client& a = loggedIn("Alice");
  // Join buttons belong to listed rooms, so a join of a room that does not exist goes straight
  // through the network service.
  a.net().joinRoom("No_Such_Room");
  frames(8);
  EXPECT_EQ(a.panel(), "Selection");
  EXPECT_FALSE(a.net().inRoom());
}

// Outside a race a lost connection goes back to the login, which says why;
// one the player ended says nothing, and a new login clears the line.
TEST_F(Online, ALostConnectionGoesBackToTheLoginWithTheReason) {
  struct Case {
    const char* what;
    bool dropped;  // by the server, else the player's DISCONNECT
    const char* reason;
  };
  for (const Case& k : {Case{"the server drops the player", true, "Connection lost: the server stopped answering."},
                        Case{"the player disconnects", false, ""}}) {
    SCOPED_TRACE(k.what);
    clients.clear();
    server = std::make_shared<platform::LoopbackServer>();
    Client& a = creator("Alice", "Room_R");
    ASSERT_EQ(a.panel(), "PlayerList");
    // Alice is the sole client of a server made anew for this case, which is why peer 1 is hers.
    if (k.dropped) server->dropPeer(1);
    else a.lobby().DisconnectButton();
    frames(4);
    EXPECT_EQ(a.panel(), "Login");
    EXPECT_EQ(a.text("OnlineMenu/Login/Reason"), k.reason);
    a.click("OnlineMenu/Login/Login");
    // One frame has passed since the press, so the reason is cleared when the login begins and not
    // when it succeeds.
    EXPECT_EQ(a.text("OnlineMenu/Login/Reason"), "");
  }
}

TEST_F(Online, BackToTheGarageHidesTheMenu) {
  Client& a = player();
  // The player never logged in, so this goes back to the garage with no connection to end.
  a.click("OnlineMenu/Login/Back");
  frames(2);
  EXPECT_FALSE(a.active("OnlineMenu"));
  EXPECT_TRUE(a.active("Canvas/CarSelection"));
}

}  // namespace
}  // namespace online_test
