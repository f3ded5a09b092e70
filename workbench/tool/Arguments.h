// The words after a command's name: one plug-in path, flags, and options
// that take the next word as their value. Each option is declared once,
// with the name of its value and one line of help; the command's usage and
// its --help are written from those declarations.
//
//   std::string theme;
//   bool json = false;
//   tool::Arguments arguments("catalog", "Lists what the designer would list.");
//   arguments.Flag("--json", "print JSON instead of text", json);
//   arguments.Option({"--theme"}, "NAME", "the GTK theme", tool::Text(theme));
//   const tool::Parsed parsed = arguments.Parse(words);
//   if (parsed != tool::Parsed::Run) return arguments.Finish(parsed);
//   // arguments.plugin() is the path
//
// Words are read in order and each option's reader runs when its word is
// met, so a later occurrence overrides an earlier one (or adds to it, for a
// reader that collects). Parse refuses an unknown option, an option without
// a value, a value its reader refuses, a second path and a missing path,
// with one line saying what the user gave and what is allowed. "--name=value"
// is the same as "--name value". "--help" and "-h" anywhere ask for the help
// instead.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace workbench::tool {

// Takes an option's value; answers "" when the value is accepted, or else
// what is wrong with it and what is allowed ("must be a number from 1 to 4").
using ValueReader = std::function<std::string(const std::string& value)>;

// Which words can be the plug-in path.
enum class PathWords {
  NotStartingWithDash,       // "-x" is an option, and an unknown one
  NotStartingWithTwoDashes,  // "-x" is a path
};

enum class Parsed {
  Run,    // the words are good: run the command
  Help,   // --help was asked for
  Error,  // error() says what is wrong
};

class Arguments {
 public:
  // `command` is the command's name ("gallery"), `summary` one or two
  // sentences saying what it does.
  Arguments(std::string command, std::string summary, PathWords pathWords = PathWords::NotStartingWithDash);

  // `name` on its own sets `set`.
  void Flag(const std::string& name, const std::string& help, bool& set);
  // Any of `names` followed by a value hands the value to `read`; `value`
  // names it in the usage ("FILE").
  void Option(std::initializer_list<std::string> names, const std::string& value, const std::string& help,
              ValueReader read);
  // The same, for an option the command cannot do without.
  void Required(std::initializer_list<std::string> names, const std::string& value, const std::string& help,
                ValueReader read);
  // The same, for an option that may be given more than once.
  void Repeated(std::initializer_list<std::string> names, const std::string& value, const std::string& help,
                ValueReader read);
  // A command that can run without a plug-in (its own code then says when
  // one is needed).
  void PathIsOptional() { pathOptional_ = true; }
  // Another way to call the command, shown in the usage under the first
  // ("PLUGIN.so --replay FILE   run one sequence").
  void Form(const std::string& line) { forms_.push_back(line); }
  // A paragraph of the help after the options, under its own title
  // ("reading a finding"); `text` is wrapped as written.
  void Section(const std::string& title, const std::string& text) { sections_.push_back({title, text}); }
  // What an exit status means for this command; without any, the help
  // points to the tool's own list.
  void ExitStatus(int status, const std::string& meaning) { statuses_.push_back({status, meaning}); }

  Parsed Parse(const std::vector<std::string>& words);
  const std::string& command() const { return command_; }
  const std::string& plugin() const { return plugin_; }
  const std::string& error() const { return error_; }

  // "vantrel gallery PLUGIN.so [-o FILE] ...", wrapped, with the other forms.
  std::string Synopsis() const;
  // The synopsis, the summary and one line per option.
  std::string Help() const;

  // What a command does with a Parse that is not Run: the help on standard
  // output and 0, or the error on standard error and the usage error's
  // status.
  int Finish(Parsed parsed) const;
  // One line on standard error, "vantrel COMMAND: MESSAGE (...--help lists
  // the options)"; returns the usage error's status.
  int UsageError(const std::string& message) const;

 private:
  struct Rule {
    std::vector<std::string> names;
    std::string value;  // empty for a flag
    std::string help;
    bool repeats = false;
    bool required = false;
    bool* set = nullptr;
    ValueReader read{};
  };

  const Rule* Find(const std::string& word) const;
  bool IsPathWord(const std::string& word) const;
  Parsed Refuse(const std::string& message);
  bool ReadOption(const Rule& rule, const std::vector<std::string>& words, size_t& i);
  bool ReadValue(const std::string& name, const std::string& value, const Rule& rule);

  std::string command_;
  std::string summary_;
  PathWords pathWords_;
  bool pathOptional_ = false;
  std::vector<std::string> forms_;
  std::vector<std::pair<std::string, std::string>> sections_;
  std::vector<std::pair<int, std::string>> statuses_;
  std::vector<Rule> rules_;
  std::string plugin_;
  std::string error_;
};

// Readers for the usual kinds of value.
ValueReader Text(std::string& out);
// Any text but the empty one.
ValueReader NonEmptyText(std::string& out);
ValueReader Texts(std::vector<std::string>& out);
// A whole-word decimal number (as strtod reads it) from `lowest` to
// `highest`.
ValueReader Real(double& out, double lowest, double highest);
// A number above 0 (as strtod reads it), for factors.
ValueReader PositiveReal(double& out);
// A whole number as std::stoull reads it in base 0 (decimal, 0x
// hexadecimal or 0 octal), which must take the whole word; no sign.
ValueReader Unsigned(uint64_t& out);
// The same into an optional, which holds the number once one is given.
ValueReader OptionalUnsigned(std::optional<uint64_t>& out);
// The same, from `lowest` up, into a size.
ValueReader Count(size_t& out, size_t lowest);

// "a, b or c"
std::string Alternatives(const std::vector<std::string>& names);

// One of the named values.
template <typename T>
ValueReader Choice(std::vector<std::pair<std::string, T>> choices, T& out) {
  return [choices = std::move(choices), &out](const std::string& value) -> std::string {
    std::vector<std::string> names;
    for (const auto& [name, choice] : choices) {
      if (name == value) {
        out = choice;
        return {};
      }
      names.push_back(name);
    }
    return "must be " + Alternatives(names);
  };
}

}  // namespace workbench::tool
