/*
 * Turns the words after a command's name into values, and writes the usage and help from the same
 * table of rules. The declaring methods fill that table; Parse looks each word up in it and sets a
 * flag, hands a value to a reader or keeps the word as the plug-in path. The readers built further
 * down write straight into the caller's variables and answer an empty string for success;
 * ReadValue turns any other answer into the error text. Declarations have to come before Parse,
 * and Finish turns a result other than Run into output and an exit status.
 */
#include "tool/Arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "tool/Commands.h"

namespace workbench::tool {
namespace {

constexpr size_t kLineWidth = 79;
constexpr size_t kHelpColumn = 30;

std::string Quoted(const std::string& word) { return "\"" + word + "\""; }

// %g keeps at most six significant digits and drops trailing zeros: 4.0 becomes 4, but 1000000
// becomes 1e+06.
std::string NumberText(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", number);
  return text;
}

// Appends `item` to the synopsis, starting a new indented line when the
// current one would grow past the width.
void AppendWrapped(std::string& text, size_t& lineLength, size_t indent, const std::string& item) {
  // The 1 is the space before the item: on a line of 64 characters an item of 14 ends exactly at
  // 79 and stays, while one of 15 wraps. An item too wide for any line is not split and runs past
  // the width.
  if (lineLength + 1 + item.size() > kLineWidth && lineLength > indent) {
    text += '\n';
    text.append(indent, ' ');
    lineLength = indent;
  } else {
    text += ' ';
    ++lineLength;
  }
  text += item;
  lineLength += item.size();
}

}  // namespace

Arguments::Arguments(std::string command, std::string summary, PathWords pathWords)
    : command_(std::move(command)), summary_(std::move(summary)), pathWords_(pathWords) {}

// Parse tells a flag from an option with a value by the `set` pointer alone, so `read` stays
// empty. The caller's bool must still exist when Parse runs.
void Arguments::Flag(const std::string& name, const std::string& help, bool& set) {
  rules_.push_back({{name}, "", help, false, false, &set, {}});
}

void Arguments::Option(std::initializer_list<std::string> names, const std::string& value,
                       const std::string& help, ValueReader read) {
  rules_.push_back({names, value, help, false, false, nullptr, std::move(read)});
}

void Arguments::Required(std::initializer_list<std::string> names, const std::string& value,
                         const std::string& help, ValueReader read) {
  rules_.push_back({names, value, help, false, true, nullptr, std::move(read)});
}

void Arguments::Repeated(std::initializer_list<std::string> names, const std::string& value,
                         const std::string& help, ValueReader read) {
  rules_.push_back({names, value, help, true, false, nullptr, std::move(read)});
}

// Matches whole names only, so an abbreviated option is unknown, and the first declared rule wins
// if two share a name. The pointer leads into rules_; declaring another option may move the rules
// and leave it dangling.
const Arguments::Rule* Arguments::Find(const std::string& word) const {
  for (const Rule& rule : rules_) {
    for (const std::string& name : rule.names) {
      if (name == word) return &rule;
    }
  }
  return nullptr;
}

// rfind from position 0 can match only at the start, so this is a prefix test. An empty word
// counts as a path word, which lets Parse answer it with a message of its own.
bool Arguments::IsPathWord(const std::string& word) const {
  const char* optionStart = pathWords_ == PathWords::NotStartingWithDash ? "-" : "--";
  return word.rfind(optionStart, 0) != 0;
}

Parsed Arguments::Refuse(const std::string& message) {
  error_ = message;
  return Parsed::Error;
}

// Moves `i` from the option's name to its value, so that Parse's loop does not read the value as a
// separate word. The next word is taken whatever it looks like: in "--class --json" the class name
// is "--json".
bool Arguments::ReadOption(const Rule& rule, const std::vector<std::string>& words, size_t& i) {
  const std::string& name = words[i];
  if (i + 1 >= words.size()) {
    error_ = name + " needs a value (" + name + " " + rule.value + ")";
    return false;
  }
  return ReadValue(name, words[++i], rule);
}

bool Arguments::ReadValue(const std::string& name, const std::string& value, const Rule& rule) {
  const std::string refusal = rule.read(value);
  if (refusal.empty()) return true;
  error_ = name + " " + Quoted(value) + ": " + refusal;
  return false;
}

// Stops at the first word it refuses. Variables set by earlier words keep their new values, so
// they are meaningful as a set only after Run.
Parsed Arguments::Parse(const std::vector<std::string>& words) {
  error_.clear();
  plugin_.clear();
  // Help is looked for before any reader runs, so it is answered even when other words are wrong,
  // and also when "-h" stands where an option's value would.
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") return Parsed::Help;
  }
  // One mark per rule, at the rule's index in rules_, which is found by subtracting the start of
  // the array from the rule's address.
  std::vector<bool> given(rules_.size(), false);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (const Rule* rule = Find(word)) {
      given[rule - rules_.data()] = true;
      if (rule->set) {
        *rule->set = true;
      } else if (!ReadOption(*rule, words, i)) {
        return Parsed::Error;
      }
    } else if (const size_t equals = word.find('='); word.rfind("--", 0) == 0 && equals != std::string::npos &&
                                                      Find(word.substr(0, equals))) {
      // --name=value, as many tools take it.
      const std::string name = word.substr(0, equals);
      // The split is at the first '=', so "--class=a=b" gives the value "a=b" and "--class=" gives
      // the reader an empty one. Find cannot answer null here, because the condition above found
      // the same name.
      const Rule& rule = *Find(name);
      given[&rule - rules_.data()] = true;
      if (rule.set) return Refuse(name + " takes no value (" + Quoted(word) + ")");
      if (!ReadValue(name, word.substr(equals + 1), rule)) return Parsed::Error;
    } else if (!IsPathWord(word)) {
      return Refuse("unknown option " + Quoted(word));
    } else if (!plugin_.empty()) {
      return Refuse("a second plug-in path " + Quoted(word) + " (the first was " + Quoted(plugin_) + ")");
    } else if (word.empty()) {
      return Refuse("the plug-in path is empty");
    } else {
      plugin_ = word;
    }
  }
  // What is missing is checked only after all words were read, so a wrong word is reported before
  // a missing one.
  if (plugin_.empty() && !pathOptional_) return Refuse("no plug-in given (PLUGIN.so)");
  for (const Rule& rule : rules_) {
    if (rule.required && !given[&rule - rules_.data()]) {
      return Refuse(rule.names.front() + " " + rule.value + " is required: " + rule.help);
    }
  }
  return Parsed::Run;
}

std::string Arguments::Synopsis() const {
  const std::string start = "vantrel " + command_ + " PLUGIN.so";
  std::string text = start;
  size_t lineLength = text.size();
  // Continuation lines begin under PLUGIN.so: for "catalog" the indent is 8 + 7 + 1 = 16.
  const size_t indent = std::string("vantrel ").size() + command_.size() + 1;
  for (const Rule& rule : rules_) {
    std::string item = rule.names.front() + (rule.value.empty() ? "" : " " + rule.value);
    if (!rule.required) item = "[" + item + "]";
    if (rule.repeats) item += "...";
    AppendWrapped(text, lineLength, indent, item);
  }
  for (const std::string& form : forms_) text += "\nvantrel " + command_ + " " + form;
  return text + "\n";
}

std::string Arguments::Help() const {
  std::string text;
  std::string synopsis = Synopsis();
  text += "usage: ";
  // Lines after the first are indented by seven spaces, the width of "usage: ". The final newline
  // gets none, or the text would end in stray blanks.
  for (size_t i = 0; i < synopsis.size(); ++i) {
    text += synopsis[i];
    if (synopsis[i] == '\n' && i + 1 < synopsis.size()) text += "       ";
  }
  text += "\n" + summary_ + "\n\noptions:\n";
  const auto line = [&text](const std::string& left, const std::string& help) {
    std::string row = "  " + left;
    // Keeps at least two spaces before the help text: a `left` of 26 characters just fits (2 + 26
    // + 2 = 30), and from 27 on the help moves to the next line.
    if (row.size() + 2 <= kHelpColumn) {
      row.append(kHelpColumn - row.size(), ' ');
    } else {
      row += '\n';
      row.append(kHelpColumn, ' ');
    }
    text += row + help + "\n";
  };
  for (const Rule& rule : rules_) {
    std::string left;
    for (const std::string& name : rule.names) left += (left.empty() ? "" : ", ") + name;
    if (!rule.value.empty()) left += " " + rule.value;
    line(left, rule.help + (rule.repeats ? " (may be given more than once)" : ""));
  }
  line("-h, --help", "print this help and exit");
  for (const auto& [title, paragraph] : sections_) text += "\n" + title + ":\n" + paragraph + "\n";
  if (statuses_.empty()) {
    text += "\nexit status: as vantrel --help lists it (0 success, 2 bad usage, 3 not loaded, ...)\n";
    return text;
  }
  text += "\nexit status:\n";
  for (const auto& [status, meaning] : statuses_) text += "  " + std::to_string(status) + "  " + meaning + "\n";
  return text;
}

// Treats everything but Help as an error, so a result of Run must not be passed in: it would print
// an empty message and return the usage status.
int Arguments::Finish(Parsed parsed) const {
  if (parsed == Parsed::Help) {
    std::cout << Help();
    return kExitSuccess;
  }
  return UsageError(error_);
}

int Arguments::UsageError(const std::string& message) const {
  std::cerr << "vantrel " << command_ << ": " << message << " (vantrel " << command_ << " --help lists the options)\n";
  return kExitUsage;
}

// ---------------------------------------------------------------------------
// Readers

ValueReader Text(std::string& out) {
  // Like the other readers, this one keeps a reference to `out`, which must outlive the Arguments
  // that runs it.
  return [&out](const std::string& value) {
    out = value;
    return std::string();
  };
}

ValueReader NonEmptyText(std::string& out) {
  return [&out](const std::string& value) {
    if (value.empty()) return std::string("must not be empty");
    out = value;
    return std::string();
  };
}

ValueReader Texts(std::vector<std::string>& out) {
  return [&out](const std::string& value) {
    out.push_back(value);
    return std::string();
  };
}

ValueReader Real(double& out, double lowest, double highest) {
  return [&out, lowest, highest](const std::string& value) {
    const std::string allowed = "must be a number from " + NumberText(lowest) + " to " + NumberText(highest);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // An empty value needs its own test, since strtod reads it as 0 with nothing left over. *end
    // catches trailing characters as in "2x", and isfinite catches "inf", "nan" and overflow such
    // as 1e999.
    if (value.empty() || !end || *end || !std::isfinite(number) || number < lowest || number > highest) return allowed;
    out = number;
    return std::string();
  };
}

ValueReader PositiveReal(double& out) {
  return [&out](const std::string& value) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (value.empty() || !end || *end || !std::isfinite(number) || number <= 0) {
      return std::string("must be a number above 0 (1 is the usual speed; 4 for a slow machine)");
    }
    out = number;
    return std::string();
  };
}

ValueReader Unsigned(uint64_t& out) {
  return [&out](const std::string& value) {
    const std::string allowed = "must be a whole number of 0 or more (decimal, or hexadecimal after 0x)";
    // stoull would take a sign, and wrap "-5" round to a huge number.
    if (value.empty() || value.find_first_of("+- \t\n") != std::string::npos) return allowed;
    try {
      size_t used = 0;
      // Base 0 lets the prefix choose: "0x1F" is 31 and "010" is octal 8. Reading stops at the
      // first unfit character, so "08" uses one character of two and is refused by the length
      // check.
      const uint64_t number = std::stoull(value, &used, 0);
      if (used != value.size()) return allowed;
      out = number;
      return std::string();
    } catch (const std::out_of_range&) {
      return std::string("is too large for 64 bits");
    } catch (...) {
      // A word that does not start with a number, such as "abc", makes stoull throw
      // invalid_argument and ends here.
      return allowed;
    }
  };
}

namespace {

// Reads the word as Unsigned does and hands the number to `keep`, which
// answers what is wrong with it (nothing: taken). A word that is no such
// number gets `refusal`, or Unsigned's own words when `refusal` is empty.
ValueReader UnsignedThen(std::function<std::string(uint64_t)> keep, std::string refusal = {}) {
  return [keep = std::move(keep), refusal = std::move(refusal)](const std::string& value) {
    uint64_t number = 0;
    // The number goes into a local first, so the caller's variable stays untouched unless `keep`
    // accepts it.
    const std::string unread = Unsigned(number)(value);
    if (!unread.empty()) return refusal.empty() ? unread : refusal;
    return keep(number);
  };
}

}  // namespace

ValueReader OptionalUnsigned(std::optional<uint64_t>& out) {
  return UnsignedThen([&out](uint64_t number) {
    out = number;
    return std::string();
  });
}

// One message serves both failures: with `lowest` 1, "abc" fails in Unsigned and "0" in the
// comparison, and both read "must be a whole number of 1 or more". It also replaces Unsigned's
// message for numbers too large.
ValueReader Count(size_t& out, size_t lowest) {
  const std::string refusal = "must be a whole number of " + std::to_string(lowest) + " or more";
  return UnsignedThen(
      [&out, lowest, refusal](uint64_t number) {
        if (number < lowest) return refusal;
        out = number;
        return std::string();
      },
      refusal);
}

// Only the last name is joined with " or ", so two names give "a or b", one stands alone and none
// gives an empty text.
std::string Alternatives(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace workbench::tool
