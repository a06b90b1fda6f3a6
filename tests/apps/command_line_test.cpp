// kxgame's and kxserver's command lines, run as the programs themselves: a
// value that does not parse whole, or lies outside its range, stops the
// program with the option, the word and what was expected.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/run_command.h"

namespace {

// The single quotes keep a program path with spaces in one piece. The arguments stay unquoted on
// purpose, so that one string can carry several options and their values.
testing_support::CommandRun runProgram(const std::string& binary, const std::string& arguments) {
  return testing_support::runCommand("'" + binary + "' " + arguments);
}

// One row is one run of a program. The output only has to contain `says`, so a row may give just
// the start of a message.
struct CommandCase {
  const char* binary;
  const char* arguments;
  // 2 for a command line that is refused, 0 for one that runs or prints and exits.
  int exitCode;
  const char* says;
};

// Each row should have one thing wrong, so that its message can come from nowhere else. The two
// timed runs show which limit ends them: 2 frames at 30 a second last 0.067 s, printed as 0.07,
// well before the 0.5 s allowed, while 0.5 s at 10 a second runs its full length. The rows from
// the redis address to the password file each mend what the row before was refused for, so the
// next check is reached. Two ports from 65535 would need 65536.
const CommandCase kCommandCases[] = {
    // Numbers that are not finite, too big, or not whole where a whole one goes.
    {KX_GAME_BIN, "--seconds nan", 2, "kxgame: --seconds 'nan': expected a number from 0 to 1000000"},
    {KX_GAME_BIN, "--seconds inf", 2, "--seconds 'inf': expected a number from 0 to 1000000"},
    {KX_GAME_BIN, "--seconds 1e308", 2, "--seconds '1e308': expected a number from 0 to 1000000"},
    {KX_GAME_BIN, "--seconds -1", 2, "--seconds '-1': expected a number from 0"},
    {KX_GAME_BIN, "--seconds 5s", 2, "--seconds '5s': expected a number"},
    {KX_GAME_BIN, "--fps 1e308", 2, "--fps '1e308': expected a number from 1 to 1000"},
    {KX_GAME_BIN, "--fps nan", 2, "--fps 'nan': expected a number from 1 to 1000"},
    {KX_GAME_BIN, "--fps 0", 2, "--fps '0': expected a number from 1 to 1000"},
    {KX_GAME_BIN, "--frames 1e3", 2, "--frames '1e3': expected a whole number from 0 to 1000000000"},
    {KX_GAME_BIN, "--frames 99999999999999999999", 2, "--frames '99999999999999999999': expected a whole number"},
    {KX_GAME_BIN, "--seed -3", 2, "--seed '-3': expected a whole number from 0 to 18446744073709551615"},
    {KX_GAME_BIN, "--server 127.0.0.1:99999", 2, "--server '127.0.0.1:99999': expected HOST or HOST:PORT"},
    // Files and folders that are not what the option takes.
    {KX_GAME_BIN, "--scenario " KX_CONTENT_DIR, 2, "--scenario '" KX_CONTENT_DIR "': expected a file, not a folder"},
    {KX_GAME_BIN, "--scenario /nonexistent/x.txt", 2, "--scenario '/nonexistent/x.txt': expected a file that exists"},
    {KX_GAME_BIN, "--content /nonexistent", 2, "--content '/nonexistent': expected a folder that exists"},
    {KX_GAME_BIN, "--frames", 2, "kxgame: --frames needs N"},
    {KX_GAME_BIN, "--bogus", 2, "kxgame: unknown option '--bogus'"},
    {KX_GAME_BIN, "--headless=yes", 2, "--headless takes no value"},
    // Good values run; help, version and the scenario steps print and exit.
    {KX_GAME_BIN, "--frames=2 --fps 30 --seconds 0.5", 0, "stopped after 0.07 s"},
    {KX_GAME_BIN, "--seconds 0.5 --fps 10", 0, "stopped after 0.50 s"},
    {KX_GAME_BIN, "--help", 0, "--scenario FILE"},
    {KX_GAME_BIN, "--version", 0, "kxgame 1."},
    {KX_GAME_BIN, "--scenario-help", 0, "expect played CLIP"},
    {KX_SERVER_BIN, "--port 65536", 2, "kxserver: --port '65536': expected a whole number from 0 to 65535"},
    {KX_SERVER_BIN, "--port 50x", 2, "--port '50x': expected a whole number from 0 to 65535"},
    {KX_SERVER_BIN, "--rate 1.5", 2, "--rate '1.5': expected a whole number from 0 to 1000000"},
    {KX_SERVER_BIN, "--burst 0", 2, "--burst '0': expected a whole number from 1 to 1000000"},
    {KX_SERVER_BIN, "--host", 2, "--host needs ADDRESS"},
    {KX_SERVER_BIN, "--port 0 --directory http://127.0.0.1:6379", 2, "--directory: http://127.0.0.1:6379 is not redis://HOST:PORT"},
    {KX_SERVER_BIN, "--port 0 --directory redis://127.0.0.1:6379", 2, "--directory needs --public-address HOST:PORT"},
    {KX_SERVER_BIN, "--port 0 --directory redis://127.0.0.1:6379 --public-address 127.0.0.1:0 --directory-password-file /nonexistent/kx", 2,
     "--directory-password-file: /nonexistent/kx has no password on its first line (or cannot be read)"},
    {KX_SERVER_BIN, "--ports 0", 2, "--ports '0': expected a whole number from 1 to 64"},
    {KX_SERVER_BIN, "--port 65535 --ports 2", 2, "kxserver: --ports: 2 ports from 65535 run past 65535"},
    {KX_SERVER_BIN, "--spread 0", 2, "--spread '0': expected a whole number from 1 to 1000000"},
    {KX_SERVER_BIN, "--verbose", 2, "kxserver: unknown option '--verbose'"},
    {KX_SERVER_BIN, "--help", 0, "--host ADDRESS"},
    {KX_SERVER_BIN, "--version", 0, "kxserver 1."},
};

// The checks are EXPECT, so one bad row does not hide the others; a failure prints the row's
// arguments and what the program wrote.
TEST(CommandLines, EveryValueParsesWholeOrStopsWithTheOptionTheWordAndWhatWasExpected) {
  for (const CommandCase& c : kCommandCases) {
    // Compared as a std::string, because comparing two char pointers would compare addresses, not
    // the text.
    const bool game = std::string(c.binary) == KX_GAME_BIN;
    // The game's extra options go before the row's own. Behind them, they would follow the bare
    // --frames row, which needs the end of the line to be short of its value. The --headless=yes
    // row therefore comes after a plain --headless and must still be refused.
    const testing_support::CommandRun r = runProgram(c.binary, std::string(game ? "--headless --memory-store --quiet " : "") + c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
  }
}

}  // namespace
