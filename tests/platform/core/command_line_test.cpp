// The command-line table: values parse whole and in range, or the parse
// stops with the option, the word and what was expected.

#include "platform/core/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::CommandLine;

// Checks one option table end to end. Each test builds a Tool, whose constructor binds five
// options to the Tool's own fields, passes words to parse, and then reads the result code, the
// fields and the two captured streams. The table writes into those fields, so their initial values
// serve as the defaults, and a new Tool per parse keeps one case from leaking into the next.
struct Tool {
  bool quiet = false;
  double seconds = 10;
  // The default lies outside the accepted range of 0 to 1000, so a field still at -1 proves that
  // no value was stored.
  long frames = -1;
  uint16_t port = 5055;
  std::string name;
  CommandLine cli{"tool", "2.0", "a tool"};
  std::ostringstream out, err;

  Tool() {
    cli.flag("--quiet", "say less", quiet);
    cli.number("--seconds", "S", "how long", seconds, 0, 100);
    cli.whole("--frames", "N", "how many", frames, 0L, 1000L);
    cli.whole("--port", "N", "where", port, uint16_t{0}, uint16_t{65535});
    cli.text("--name", "NAME", "who", name);
  }
  CommandLine::Parsed parse(std::vector<const char*> args) {
    // The program name goes in front as in a real argv, so an empty list still gives argc 1.
    args.insert(args.begin(), "tool");
    return cli.parse(static_cast<int>(args.size()), args.data(), out, err);
  }
};

TEST(CommandLine, ReadsEachOptionOfTheTable) {
  Tool t;
  ASSERT_EQ(t.parse({"--quiet", "--seconds", "2.5", "--frames=40", "--port", "0", "--name", "a b"}), CommandLine::Parsed::Run)
      << t.err.str();
  EXPECT_TRUE(t.quiet);
  EXPECT_EQ(t.seconds, 2.5);
  EXPECT_EQ(t.frames, 40);
  // Zero is the lower bound and differs from the default 5055, so this shows both that the bound
  // is included and that the value was written.
  EXPECT_EQ(t.port, 0);
  EXPECT_EQ(t.name, "a b");
  EXPECT_TRUE(t.cli.given("--frames"));
  Tool fresh;
  ASSERT_EQ(fresh.parse({}), CommandLine::Parsed::Run);
  EXPECT_FALSE(fresh.cli.given("--frames"));
  EXPECT_EQ(fresh.seconds, 10) << "defaults stay";
}

TEST(CommandLine, RefusesWhatDoesNotParseWhole) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--seconds", "nan"}, "--seconds 'nan': expected a number from 0 to 100"},
      {{"--seconds", "-inf"}, "--seconds '-inf': expected a number from 0 to 100"},
      {{"--seconds", "1e308"}, "--seconds '1e308': expected a number from 0 to 100"},
      {{"--seconds", "0x10"}, "--seconds '0x10': expected a number from 0 to 100"},
      {{"--seconds", " 5"}, "--seconds ' 5': expected a number from 0 to 100"},
      {{"--seconds", ""}, "--seconds '': expected a number from 0 to 100"},
      {{"--frames", "1e3"}, "--frames '1e3': expected a whole number from 0 to 1000"},
      {{"--frames", "+3"}, "--frames '+3': expected a whole number from 0 to 1000"},
      {{"--frames", "1001"}, "--frames '1001': expected a whole number from 0 to 1000"},
      {{"--port", "-1"}, "--port '-1': expected a whole number from 0 to 65535"},
      {{"--port", "70000"}, "--port '70000': expected a whole number from 0 to 65535"},
      {{"--name", ""}, "--name '': expected a value that is not empty"},
      {{"--name"}, "--name needs NAME"},
      {{"--quiet=1"}, "--quiet takes no value"},
      {{"--loud"}, "unknown option '--loud'"},
      {{"quiet"}, "unknown option 'quiet'"},
  };
  for (const Case& c : cases) {
    Tool t;
    SCOPED_TRACE(t.cli.help());
    EXPECT_EQ(t.parse(c.args), CommandLine::Parsed::Error) << c.error;
    EXPECT_EQ(t.cli.error(), c.error);
    EXPECT_EQ(t.err.str(), "tool: " + std::string(c.error) + " (tool --help lists the options)\n");
    // A refused value must leave its field alone: "1e308" may not reach seconds, nor "1001"
    // frames.
    EXPECT_EQ(t.seconds, 10) << c.error;
    EXPECT_EQ(t.frames, -1) << c.error;
  }
}

TEST(CommandLine, HelpAndVersionComeFromTheTable) {
  Tool t;
  // The unknown --bogus behind --version does not turn the result into an error.
  EXPECT_EQ(t.parse({"--frames", "3", "--version", "--bogus"}), CommandLine::Parsed::Version);
  EXPECT_EQ(t.out.str(), "tool 2.0\n");
  Tool h;
  EXPECT_EQ(h.parse({"--help"}), CommandLine::Parsed::Help);
  const std::string help = h.out.str();
  for (const char* row : {"  --quiet", "  --seconds S", "  --frames N", "  --port N", "  --name NAME", "  --help", "  --version"})
    EXPECT_NE(help.find(row), std::string::npos) << row << "\n" << help;
}

}  // namespace
