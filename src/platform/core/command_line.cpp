/*
 * Turns the words of argv into values written straight into the caller's variables. The builder
 * calls append rows that point at those variables, so the variables must still be alive when
 * parse() runs. parse() looks each option up among the rows and either sets the flag or hands the
 * value to the row's reader, where an empty answer means accepted. It stops at the first word that
 * fails, and whatever earlier options wrote stays written.
 */
#include "platform/core/command_line.h"

#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace platform {

namespace {
// The help's option column.
constexpr size_t kHelpColumn = 24;

// Up to 15 significant digits without trailing zeros: 0.5 gives "0.5", where std::to_string would
// give "0.500000".
std::string shortNumber(double v) {
  std::ostringstream s;
  s.precision(15);
  s << v;
  return s.str();
}
}  // namespace

CommandLine::CommandLine(std::string program, std::string version, std::string summary)
    : program_(std::move(program)), version_(std::move(version)), summary_(std::move(summary)) {}

// parse() only ever writes true here, so the caller's starting value stands when the flag is
// absent.
CommandLine& CommandLine::flag(const std::string& name, const std::string& help, bool& out) {
  rows_.push_back(Row{name, "", help, nullptr, &out});
  return *this;
}

CommandLine& CommandLine::option(const std::string& name, const std::string& value, const std::string& help, Reader read) {
  rows_.push_back(Row{name, value, help, std::move(read), nullptr});
  return *this;
}

CommandLine& CommandLine::text(const std::string& name, const std::string& value, const std::string& help, std::string& out) {
  return option(name, value, help, [&out](const std::string& word) {
    if (word.empty()) return std::string("a value that is not empty");
    out = word;
    return std::string();
  });
}

CommandLine& CommandLine::number(const std::string& name, const std::string& value, const std::string& help, double& out,
                                 double min, double max) {
  // Built now and captured by value, because the reader runs after this call has returned.
  const std::string expected = numberRange(min, max);
  return option(name, value, help, [&out, min, max, expected](const std::string& word) {
    double v = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, v, std::chars_format::general);
    // from_chars accepts "nan" and "inf", and a nan would pass both range comparisons, hence
    // isfinite. Stopping before the end refuses "5x".
    if (word.empty() || ec != std::errc() || ptr != end || !std::isfinite(v) || v < min || v > max) return expected;
    out = v;
    return std::string();
  });
}

CommandLine& CommandLine::file(const std::string& name, const std::string& value, const std::string& help, std::string& out) {
  return option(name, value, help, [&out](const std::string& word) {
    std::error_code ec;
    // With an error_code a failed lookup does not throw, and one lookup serves both checks below.
    const auto status = std::filesystem::status(word, ec);
    if (word.empty() || !std::filesystem::exists(status)) return std::string("a file that exists");
    if (std::filesystem::is_directory(status)) return std::string("a file, not a folder");
    out = word;
    return std::string();
  });
}

CommandLine& CommandLine::folder(const std::string& name, const std::string& value, const std::string& help,
                                 std::string& out) {
  return option(name, value, help, [&out](const std::string& word) {
    std::error_code ec;
    if (word.empty() || !std::filesystem::is_directory(word, ec)) return std::string("a folder that exists");
    out = word;
    return std::string();
  });
}

std::string CommandLine::wholeRange(long long min, long long max) {
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}
std::string CommandLine::wholeRange(unsigned long long min, unsigned long long max) {
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}
std::string CommandLine::numberRange(double min, double max) {
  return "a number from " + shortNumber(min) + " to " + shortNumber(max);
}

// The first row with the name wins, so a second one added under it is never read.
const CommandLine::Row* CommandLine::find(const std::string& name) const {
  for (const Row& r : rows_)
    if (r.name == name) return &r;
  return nullptr;
}

CommandLine::Parsed CommandLine::parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  given_.clear();
  error_.clear();
  auto failed = [&](std::string message) {
    error_ = std::move(message);
    err << program_ << ": " << error_ << " (" << program_ << " --help lists the options)\n";
    return Parsed::Error;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Acts as soon as it is reached: a bad option before it is reported instead, and after an
    // option that wants a value it is taken as that value.
    if (arg == "--help" || arg == "-h") {
      out << help();
      return Parsed::Help;
    }
    if (arg == "--version") {
      out << program_ << " " << version_ << "\n";
      return Parsed::Version;
    }
    // --name=value is the same as --name value.
    std::string inlineValue;
    bool hasInline = false;
    // Splits at the first '=' only, so "--a=b=c" is option "--a" with value "b=c".
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
      hasInline = true;
    }
    const Row* row = find(arg);
    if (!row) return failed("unknown option '" + arg + "'");
    if (row->flag) {
      if (hasInline) return failed(arg + " takes no value");
      *row->flag = true;
    } else {
      // "--name=" does carry a value, the empty word, which the reader judges. A separate word is
      // taken even when it starts with a dash, so "--x -5" works.
      if (!hasInline && i + 1 >= argc) return failed(arg + " needs " + row->value);
      const std::string word = hasInline ? inlineValue : argv[++i];
      const std::string expected = row->read(word);
      if (!expected.empty()) return failed(arg + " '" + word + "': expected " + expected);
    }
    // Reached only once the value was accepted, and without any "=value" part, so given() is asked
    // by the bare name.
    given_.insert(arg);
  }
  return Parsed::Run;
}

std::string CommandLine::help() const {
  std::string s = program_ + " " + version_ + ": " + summary_ + "\n\n";
  auto row = [&](const std::string& left, const std::string& help) {
    std::string line = "  " + left;
    // A long option and value take a line of their own.
    if (line.size() + 1 > kHelpColumn) {
      // A left part of 21 characters still shares its line with the help; one of 22 would leave no
      // space before the column.
      s += line + "\n";
      line.clear();
    }
    std::istringstream lines(help);
    std::string part;
    bool first = true;
    while (std::getline(lines, part)) {
      if (!first) line.clear();
      // Pads to the column; on later lines of the help the line was emptied first, so they are
      // indented by spaces alone.
      line.resize(kHelpColumn, ' ');
      s += line + part + "\n";
      first = false;
    }
  };
  for (const Row& r : rows_) row(r.name + (r.value.empty() ? "" : " " + r.value), r.help);
  row("--help", "this text");
  row("--version", "the version");
  if (!footer_.empty()) s += "\n" + footer_;
  return s;
}

}  // namespace platform
