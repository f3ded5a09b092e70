/*
 * Writes JSON to a stream piece by piece as the calls arrive, without building a document first.
 * Every value and key passes through BeforeValue, which uses the stack of open containers and the
 * afterKey_ flag to choose commas and line breaks. Text goes through JsonString, which yields
 * valid UTF-8 whatever bytes it is given. The order of calls is not checked: callers must follow
 * each key with one value and pair each Begin with its End.
 */
#include "desktop/Json.h"

#include <cmath>
#include <cstdio>

namespace workbench {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there
// does not start one (overlong forms, surrogates and values beyond U+10FFFF
// included).
size_t Utf8SequenceLength(std::string_view text, size_t at) {
  // Reads without a bounds check, so `at` must lie inside the text, and later bytes may be read
  // only after the length test below.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte decides the special cases: E0 80 80 would be an overlong U+0000, and ED A0
    // 80 would be the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

void AppendEscapedAscii(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
    out += buffer;
  } else {
    out.push_back(static_cast<char>(c));
  }
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      AppendEscapedAscii(out, c);
      ++at;
    } else if (const size_t length = Utf8SequenceLength(text, at); length != 0) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      // Only one byte is skipped, so decoding resumes at the next possible start. A sequence cut
      // short after E2 82 gives two replacement characters.
      out += "\\ufffd";
      ++at;
    }
  }
  return out + "\"";
}

JsonWriter::~JsonWriter() {
  if (wroteTop_ && levels_.empty()) out_ << "\n";
}

void JsonWriter::NewLine(size_t depth) { out_ << "\n" << std::string(2 * depth, ' '); }

void JsonWriter::BeforeValue() {
  // A value after its key continues the same member, so it takes no comma and is not counted
  // again.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) {
    wroteTop_ = true;
    return;
  }
  Level& level = levels_.back();
  if (level.members++ > 0) out_ << (level.inline_ ? ", " : ",");
  if (!level.inline_) NewLine(levels_.size());
}

JsonWriter& JsonWriter::Open(char open, char close, Layout layout) {
  // Must run before the push, so that the comma and indentation are those of the enclosing
  // container.
  BeforeValue();
  const bool insideInline = !levels_.empty() && levels_.back().inline_;
  levels_.push_back({insideInline || layout == Layout::Inline, close});
  out_ << open;
  return *this;
}

JsonWriter& JsonWriter::Close() {
  if (levels_.empty()) return *this;
  const Level level = levels_.back();
  levels_.pop_back();
  // The level is popped first, which puts the closing bracket at the parent's indentation. An
  // empty container stays together as "[]" or "{}".
  if (!level.inline_ && level.members > 0) NewLine(levels_.size());
  out_ << level.close;
  return *this;
}

JsonWriter& JsonWriter::BeginObject(Layout layout) { return Open('{', '}', layout); }
JsonWriter& JsonWriter::EndObject() { return Close(); }
JsonWriter& JsonWriter::BeginArray(Layout layout) { return Open('[', ']', layout); }
JsonWriter& JsonWriter::EndArray() { return Close(); }

JsonWriter& JsonWriter::Key(std::string_view name) {
  // The key takes the member's separator; afterKey_ is set only afterwards, for the value to
  // consume.
  BeforeValue();
  out_ << JsonString(name) << ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  out_ << JsonString(text);
  return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
  BeforeValue();
  out_ << value;
  return *this;
}

JsonWriter& JsonWriter::Unsigned(uint64_t value) {
  BeforeValue();
  out_ << value;
  return *this;
}

JsonWriter& JsonWriter::Fixed(double value, int decimals) {
  BeforeValue();
  // JSON has no infinities or NaN.
  if (!std::isfinite(value)) {
    out_ << "null";
    return *this;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  out_ << buffer;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ << (value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ << "null";
  return *this;
}

}  // namespace workbench
