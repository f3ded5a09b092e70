// The words after a command's name: one plug-in path, flags, and options
// that take the next word as their value.
//
//   std::string theme;
//   bool json = false;
//   tool::Arguments arguments(kUsage);
//   arguments.Flag("--json", json);
//   arguments.Option({"--theme"}, tool::Text(theme));
//   if (!arguments.Parse(words)) return arguments.UsageError();
//   // arguments.plugin() is the path
//
// Words are read in order and each option's reader runs when its word is
// met, so a later occurrence overrides an earlier one (or adds to it, for a
// reader that collects). Parse fails on an unknown option, an option
// without a value, a value its reader refuses, a second path and a missing
// path.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace workbench::tool {

// Takes an option's value; false when the value is not acceptable.
using ValueReader = std::function<bool(const std::string& value)>;

// Which words can be the plug-in path.
enum class PathWords {
  NotStartingWithDash,     // "-x" is an option, and an unknown one
  NotStartingWithTwoDashes,  // "-x" is a path
};

class Arguments {
 public:
  explicit Arguments(std::string usage, PathWords pathWords = PathWords::NotStartingWithDash);

  // `name` on its own sets `set`.
  void Flag(const std::string& name, bool& set);
  // Any of `names` followed by a value hands the value to `read`.
  void Option(std::initializer_list<std::string> names, ValueReader read);

  bool Parse(const std::vector<std::string>& words);
  const std::string& plugin() const { return plugin_; }

  // Writes the usage to standard error; returns the exit status of a usage
  // error.
  int UsageError() const;

 private:
  struct FlagRule {
    std::string name;
    bool* set;
  };
  struct OptionRule {
    std::vector<std::string> names;
    ValueReader read;
  };

  const FlagRule* FindFlag(const std::string& word) const;
  const OptionRule* FindOption(const std::string& word) const;
  bool IsPathWord(const std::string& word) const;

  std::string usage_;
  PathWords pathWords_;
  std::vector<FlagRule> flags_;
  std::vector<OptionRule> options_;
  std::string plugin_;
};

// Readers for the usual kinds of value.
ValueReader Text(std::string& out);
ValueReader Texts(std::vector<std::string>& out);
// A whole-word decimal number (as strtod reads it) refused below `lowest`
// or above `highest`.
ValueReader Real(double& out, double lowest, double highest);
// A number as std::stoull reads it in base 0 (decimal, 0x hexadecimal or
// 0 octal), which must take the whole word.
ValueReader Unsigned(uint64_t& out);

// One of the named values.
template <typename T>
ValueReader Choice(std::vector<std::pair<std::string, T>> choices, T& out) {
  return [choices = std::move(choices), &out](const std::string& value) {
    for (const auto& [name, choice] : choices) {
      if (name == value) {
        out = choice;
        return true;
      }
    }
    return false;
  };
}

}  // namespace workbench::tool
