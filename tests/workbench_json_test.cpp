// The workbench's one JSON writer: texts escaped so that the output is
// valid JSON for any bytes, UTF-8 kept as it is, and the two layouts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "desktop/Json.h"

namespace {

using workbench::JsonString;
using workbench::JsonWriter;

// The text is a std::string rather than a char pointer so that a case can hold a zero byte; such
// cases pass their length, as in std::string("a\0b", 3). The name only labels a failed comparison.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string json;
};

TEST(JsonStringTest, EscapesWhatJsonForbidsAndKeepsUtf8) {
  // A malformed sequence costs one escaped U+FFFD for each byte that cannot belong to a valid
  // character, and reading goes on at the next byte: E2 before "(x" gives one and keeps "(x",
  // while the surrogate ED A0 80 gives three. The literals are split before "e" because a hex
  // escape takes every hex digit that follows it.
  const EscapeCase cases[] = {
      {"plain", "Caption", "\"Caption\""},
      {"quote and backslash", "say \"a\\b\"", "\"say \\\"a\\\\b\\\"\""},
      {"named controls", "\n\t\r\b\f", "\"\\n\\t\\r\\b\\f\""},
      {"other controls and DEL", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"a zero byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"two-byte UTF-8", "Gr\xc3\xb6\xc3\x9f" "e", "\"Gr\xc3\xb6\xc3\x9f" "e\""},
      {"three- and four-byte UTF-8", "\xe2\x82\xac \xf0\x9f\x98\x80", "\"\xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"a lone continuation byte", "a\x80z", "\"a\\ufffdz\""},
      {"a lead byte cut short at the end", "ab\xc3", "\"ab\\ufffd\""},
      {"a lead byte before ASCII", "\xe2(x", "\"\\ufffd(x\""},
      {"an overlong form", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
      {"an encoded surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"bytes no UTF-8 uses", "\xfe\xff", "\"\\ufffd\\ufffd\""},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(JsonString(c.text), c.json) << c.name;
  }
}

TEST(JsonWriterTest, LinesIndentMembersAndInlineKeepsContainersOnOneLine) {
  std::ostringstream out;
  {
    JsonWriter json(out);
    json.BeginObject();
    json.Key("name").String("BevelButton");
    // 1.23456 at three places must come out as 1.235; cutting the digits off would give 1.234.
    json.Key("index").Unsigned(3).Key("delta").Integer(-2).Key("seconds").Fixed(1.23456, 3);
    json.Key("desktop").Bool(true).Key("value").Null();
    json.Key("entries").BeginArray(JsonWriter::Layout::Inline);
    // The inner object asks for Lines but sits in an Inline array, so it stays on that line: an
    // outer Inline wins over the layout of what it holds.
    json.String("Small").BeginObject(JsonWriter::Layout::Lines).Key("x").Integer(1).EndObject();
    json.EndArray();
    json.Key("empty").BeginArray().EndArray();
    json.Key("rows").BeginArray();
    json.BeginObject(JsonWriter::Layout::Inline).Key("a").Integer(1).Key("b").BeginArray().EndArray().EndObject();
    json.EndArray();
    json.EndObject();
  }
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"name\": \"BevelButton\",\n"
            "  \"index\": 3,\n"
            "  \"delta\": -2,\n"
            "  \"seconds\": 1.235,\n"
            "  \"desktop\": true,\n"
            "  \"value\": null,\n"
            "  \"entries\": [\"Small\", {\"x\": 1}],\n"
            "  \"empty\": [],\n"
            "  \"rows\": [\n"
            "    {\"a\": 1, \"b\": []}\n"
            "  ]\n"
            "}\n");
}

TEST(JsonWriterTest, KeysAreEscapedAndNumbersThatJsonCannotHoldAreNull) {
  std::ostringstream out;
  {
    JsonWriter json(out);
    json.BeginObject(JsonWriter::Layout::Inline);
    // The two divisions yield infinity and NaN, neither of which has a JSON number form.
    json.Key("Gr\xc3\xb6\xc3\x9f" "e \"x\"").Fixed(1.0 / 0.0, 3).Key("nan").Fixed(0.0 / 0.0, 3);
    json.EndObject();
  }
  EXPECT_EQ(out.str(), "{\"Gr\xc3\xb6\xc3\x9f" "e \\\"x\\\"\": null, \"nan\": null}\n");
}

}  // namespace
