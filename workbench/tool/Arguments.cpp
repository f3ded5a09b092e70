/*
 * Matches command words against registered flags and options and hands option values to reader
 * functions. Flag and Option must be called before Parse, which writes straight into the caller's
 * variables. Rules and readers hold pointers or references to those variables, so the variables
 * must outlive parsing.
 */
#include "tool/Arguments.h"

#include <cstdlib>
#include <iostream>

namespace workbench::tool {

Arguments::Arguments(std::string usage, PathWords pathWords) : usage_(std::move(usage)), pathWords_(pathWords) {}

void Arguments::Flag(const std::string& name, bool& set) { flags_.push_back({name, &set}); }

void Arguments::Option(std::initializer_list<std::string> names, ValueReader read) {
  options_.push_back({names, std::move(read)});
}

const Arguments::FlagRule* Arguments::FindFlag(const std::string& word) const {
  for (const FlagRule& flag : flags_) {
    if (flag.name == word) return &flag;
  }
  return nullptr;
}

const Arguments::OptionRule* Arguments::FindOption(const std::string& word) const {
  for (const OptionRule& option : options_) {
    for (const std::string& name : option.names) {
      if (name == word) return &option;
    }
  }
  return nullptr;
}

bool Arguments::IsPathWord(const std::string& word) const {
  const char* optionStart = pathWords_ == PathWords::NotStartingWithDash ? "-" : "--";
  // rfind with position 0 tests only the start of the word. With "--" as the option start, "-x"
  // passes as a path.
  return word.rfind(optionStart, 0) != 0;
}

bool Arguments::Parse(const std::vector<std::string>& words) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (const FlagRule* flag = FindFlag(word)) {
      *flag->set = true;
    } else if (const OptionRule* option = FindOption(word)) {
      // The next word is consumed as the value without being matched itself, so "--theme --json"
      // sets the theme to "--json". Values stored before a failure stay stored.
      if (i + 1 >= words.size() || !option->read(words[++i])) return false;
    } else if (plugin_.empty() && IsPathWord(word)) {
      plugin_ = word;
    } else {
      return false;
    }
  }
  return !plugin_.empty();
}

int Arguments::UsageError() const {
  std::cerr << usage_;
  return 2;
}

ValueReader Text(std::string& out) {
  return [&out](const std::string& value) {
    out = value;
    return true;
  };
}

ValueReader Texts(std::vector<std::string>& out) {
  return [&out](const std::string& value) {
    out.push_back(value);
    return true;
  };
}

ValueReader Real(double& out, double lowest, double highest) {
  return [&out, lowest, highest](const std::string& value) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // `*end` is nonzero when text is left over, so "1.5x" is refused; both bounds are themselves
    // allowed.
    if (!end || *end || number < lowest || number > highest) return false;
    out = number;
    return true;
  };
}

ValueReader Unsigned(uint64_t& out) {
  return [&out](const std::string& value) {
    try {
      size_t used = 0;
      const uint64_t number = std::stoull(value, &used, 0);
      // stoull stops at the first character it can't use: "12ab" gives used 2 against size 4 and
      // is refused.
      if (used != value.size()) return false;
      out = number;
      return true;
    } catch (...) {
      // stoull throws when there is no number or it is too large; both become a refusal.
      return false;
    }
  };
}

}  // namespace workbench::tool
