// Online play for real: a kxserver on a free loopback port and two kxgame
// processes, each playing a scenario as a player would: log in, meet in a
// room, start, race until one leads by the race distance, and see "Win!"
// or "Lose!".

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/server_process.h"

namespace {

namespace fs = std::filesystem;

// A kxgame process playing one scenario, its output in a file.
class GameProcess {
 public:
  GameProcess(const fs::path& scenario, const fs::path& output) : output_(output) {
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      std::string bin = KX_GAME_BIN, file = scenario.string();
      std::string headless = "--headless", memory = "--memory-store", flag = "--scenario";
      char* argv[] = {bin.data(), headless.data(), memory.data(), flag.data(), file.data(), nullptr};
      execv(argv[0], argv);
      _exit(127);
    }
  }
  ~GameProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code, or -1 if it did not end in time (it is then stopped).
  int wait(std::chrono::steady_clock::time_point until) {
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (std::chrono::steady_clock::now() > until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string output() const {
    std::ifstream in(output_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  pid_t pid_ = -1;
  fs::path output_;
};

// Both players open the online menu from the map panel and log in.
std::string login(uint16_t port, const std::string& map, const std::string& nick) {
  return "load MainMenu\n"
         "set server 127.0.0.1:" + std::to_string(port) + "\n"
         "tap Canvas/CarSelection/Drive\n"
         "tap Canvas/Maps/" + map + "\n"
         "tap Canvas/Maps/Online\n"
         "expect active OnlineMenu/Login true\n"
         "type OnlineMenu/Login/PlayerName \"" + nick + "\"\n"
         "tap OnlineMenu/Login/Login\n"
         "until active OnlineMenu/Selection true 30\n";
}

const char* kRace =
    "until active OnlineHUD true 60\n"
    "expect scene CityMap\n"
    "until race running 60\n"
    "set race distance 120\n";

TEST(OnlineEndToEnd, TwoGamesMeetInARoomAndRaceUntilOneWins) {
  net_test::ServerProcess server;
  ASSERT_NE(server.port(), 0) << server.output();
  const fs::path dir = fs::temp_directory_path() / ("kx_online_e2e_" + std::to_string(getpid()));
  fs::create_directories(dir);

  // Alice makes the room on the city map and drives; Bob, who had picked the
  // highway, joins it and stays at the line.
  std::ofstream(dir / "alice.txt") << login(server.port(), "City", "Alice")
                                   << "tap OnlineMenu/Selection/CreateRoom\n"
                                      "type OnlineMenu/CreateRoom/RoomName \"E2E_Room\"\n"
                                      "tap OnlineMenu/CreateRoom/Create\n"
                                      "until active OnlineMenu/PlayerList/Content/Bob true 60\n"
                                      "tap OnlineMenu/PlayerList/Ready\n"
                                      "until active OnlineMenu/PlayerList/Start true 60\n"
                                      "tap OnlineMenu/PlayerList/Start\n"
                                   << kRace
                                   << "autopilot on\n"
                                      "until active Canvas/Results/Content/Outcome true 90\n"
                                      "expect text Canvas/Results/Content/Outcome \"Win!\"\n";
  std::ofstream(dir / "bob.txt") << login(server.port(), "Highway", "Bob")
                                 << "tap OnlineMenu/Selection/ShowRooms\n"
                                    "until active OnlineMenu/RoomList/Content/E2E_Room true 60\n"
                                    "tap OnlineMenu/RoomList/Content/E2E_Room/Join\n"
                                    "until active OnlineMenu/PlayerList true 30\n"
                                    "expect key SelectedScene \"CityMap\"\n"
                                    "expect text OnlineMenu/PlayerList/Map \"Map: CityMap\"\n"
                                    "tap OnlineMenu/PlayerList/Ready\n"
                                 << kRace
                                 << "until active Canvas/Results/Content/Outcome true 90\n"
                                    "expect text Canvas/Results/Content/Outcome \"Lose!\"\n";

  GameProcess alice(dir / "alice.txt", dir / "alice.log");
  GameProcess bob(dir / "bob.txt", dir / "bob.log");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  const int aliceExit = alice.wait(until);
  const int bobExit = bob.wait(until);
  EXPECT_EQ(aliceExit, 0) << alice.output();
  EXPECT_EQ(bobExit, 0) << bob.output();
  EXPECT_NE(alice.output().find("Canvas/Results/Content/Outcome: \"Win!\""), std::string::npos);
  EXPECT_NE(bob.output().find("Canvas/Results/Content/Outcome: \"Lose!\""), std::string::npos);
  EXPECT_TRUE(server.running()) << server.output();
  EXPECT_TRUE(server.printed("E2E_Room")) << server.output();
  fs::remove_all(dir);
}

}  // namespace
