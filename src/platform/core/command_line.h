#pragma once
// A program's command line as a table of options. Every option is one row
// (name, value, help, reader); a value parses completely or the run stops
// with the option, the word and what was expected. --help and --version are
// built in, and the help text is made from the same table.
//
//   CommandLine cli("kxserver", "1.0", "the room server");
//   cli.whole("--port", "N", "UDP port (0: a free one)", port, 0, 65535);
//   cli.flag("--quiet", "print only warnings", quiet);
//   switch (cli.parse(argc, argv, std::cout, std::cerr)) { ... }

#include <charconv>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace platform {

class CommandLine {
 public:
  // Takes the word; returns "" when it is good, else what was expected
  // ("a number from 0 to 10").
  using Reader = std::function<std::string(const std::string& word)>;

  CommandLine(std::string program, std::string version, std::string summary);

  CommandLine& flag(const std::string& name, const std::string& help, bool& out);
  CommandLine& option(const std::string& name, const std::string& value, const std::string& help, Reader read);

  // The usual readers.
  CommandLine& text(const std::string& name, const std::string& value, const std::string& help, std::string& out);
  // Finite decimals from min to max ("nan", "inf", "1e308" and "5x" are refused).
  CommandLine& number(const std::string& name, const std::string& value, const std::string& help, double& out,
                      double min, double max);
  // Whole numbers in decimal digits from min to max ("1e3", "0x10", "-0" for unsigned are refused).
  template <class T>
  CommandLine& whole(const std::string& name, const std::string& value, const std::string& help, T& out, T min, T max);
  // A file that exists and is a file (not a folder).
  CommandLine& file(const std::string& name, const std::string& value, const std::string& help, std::string& out);
  // A folder that exists.
  CommandLine& folder(const std::string& name, const std::string& value, const std::string& help, std::string& out);

  // Text after the options' list in --help.
  void setFooter(std::string footer) { footer_ = std::move(footer); }

  enum class Parsed { Run, Help, Version, Error };
  // Help and version go to `out`, an error (with a pointer to --help) to `err`.
  Parsed parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
  Parsed parse(int argc, char** argv, std::ostream& out, std::ostream& err) {
    return parse(argc, const_cast<const char* const*>(argv), out, err);
  }

  // Whether the last parse saw the option.
  bool given(const std::string& name) const { return given_.count(name) != 0; }
  std::string help() const;
  // What the last failed parse said (without the program's name).
  const std::string& error() const { return error_; }

  // "a whole number from A to B" / "a number from A to B".
  static std::string wholeRange(long long min, long long max);
  static std::string wholeRange(unsigned long long min, unsigned long long max);
  static std::string numberRange(double min, double max);

 private:
  struct Row {
    std::string name, value, help;
    Reader read;  // empty for a flag
    bool* flag = nullptr;
  };
  const Row* find(const std::string& name) const;

  std::string program_, version_, summary_, footer_, error_;
  std::vector<Row> rows_;
  std::set<std::string> given_;
};

template <class T>
CommandLine& CommandLine::whole(const std::string& name, const std::string& value, const std::string& help, T& out, T min,
                                T max) {
  static_assert(std::is_integral_v<T>);
  using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
  const std::string expected = wholeRange(static_cast<Wide>(min), static_cast<Wide>(max));
  return option(name, value, help, [&out, min, max, expected](const std::string& word) {
    T v{};
    const char* end = word.data() + word.size();
    // from_chars takes no sign for unsigned types and no leading plus: "-3" and "+3" are refused.
    auto [ptr, ec] = std::from_chars(word.data(), end, v);
    if (word.empty() || ec != std::errc() || ptr != end || v < min || v > max) return expected;
    out = v;
    return std::string();
  });
}

}  // namespace platform
