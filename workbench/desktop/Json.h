// The one JSON writer of the workbench: the catalogue (`vantrel catalog
// --json`) and the validate report (`vantrel validate --json`) both go
// through it, so they escape texts the same way and are valid JSON for any
// bytes a plug-in's records or a fuzzed run put into them.
//
//   JsonWriter json(out);
//   json.BeginObject();
//   json.Key("name").String("Tally");
//   json.Key("entries").BeginArray(JsonWriter::Layout::Inline);
//   json.String("Small").String("Normal");
//   json.EndArray();
//   json.EndObject();
//
// writes
//
//   {
//     "name": "Tally",
//     "entries": ["Small", "Normal"]
//   }
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace workbench {

// `text` as a JSON string literal, quotes included. Valid UTF-8 is kept as
// it is; control characters are escaped; a byte that is not part of valid
// UTF-8 becomes U+FFFD, so that the output stays valid JSON.
std::string JsonString(std::string_view text);

class JsonWriter {
 public:
  // Lines: every member on a line of its own, indented by depth. Inline:
  // the whole container on one line; containers inside it are inline too.
  enum class Layout { Lines, Inline };

  explicit JsonWriter(std::ostream& out) : out_(out) {}
  // Ends the output with a newline once the top-level value is complete.
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  JsonWriter& BeginObject(Layout layout = Layout::Lines);
  JsonWriter& EndObject();
  JsonWriter& BeginArray(Layout layout = Layout::Lines);
  JsonWriter& EndArray();
  // The name of the object member whose value comes next.
  JsonWriter& Key(std::string_view name);

  JsonWriter& String(std::string_view text);
  JsonWriter& Integer(int64_t value);
  JsonWriter& Unsigned(uint64_t value);
  // A number written with exactly `decimals` digits after the point.
  JsonWriter& Fixed(double value, int decimals);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

 private:
  struct Level {
    bool inline_;
    char close;
    int members = 0;
  };
  void BeforeValue();
  JsonWriter& Open(char open, char close, Layout layout);
  JsonWriter& Close();
  void NewLine(size_t depth);

  std::ostream& out_;
  std::vector<Level> levels_{};
  bool afterKey_ = false;
  bool wroteTop_ = false;
};

}  // namespace workbench
