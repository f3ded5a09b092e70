// The generator: seeded numbers, the op names and the text form of a
// sequence, its byte form for the fuzzer, the tables of values operands pick
// from, and the seeded sequences themselves.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <sstream>

#include "host/Host.h"
#include "validator/Operands.h"
#include "validator/ValidateRandom.h"

namespace workbench::validate {

// ---------------------------------------------------------------------------
// Numbers

uint64_t Rng::Next() {
  // The state moves on by a fixed odd step and only the copy in z is scrambled, so the state runs
  // through all 2^64 values before it repeats. Changing a constant here changes the sequence that
  // every seed yields, and a seed noted earlier would no longer give the same run.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The result lies in 0 to bound - 1. A bound of 0 answers 0 without drawing, so the state stays
// where it was; any other bound costs exactly one draw.
uint32_t Rng::Below(uint32_t bound) {
  if (bound == 0) return 0;
  return static_cast<uint32_t>(Next() % bound);
}

// Both ends are included, and low must not exceed high. The span is held in 64 bits because the
// full int32_t range has 2^32 values, one more than 32 bits can hold. For Between(-4, 70) the span
// is 75, the remainder 0 to 74, and the result -4 to 70.
int32_t Rng::Between(int32_t low, int32_t high) {
  const int64_t span = static_cast<int64_t>(high) - low + 1;
  return static_cast<int32_t>(low + static_cast<int64_t>(Next() % static_cast<uint64_t>(span)));
}

// One draw whatever the percentage: 0 is never true, and 100 or more is always true.
bool Rng::Percent(uint32_t percent) { return Below(100) < percent; }

// Folds the value into the seed and answers the second number drawn from the result; the first is
// thrown away.
uint64_t MixSeed(uint64_t seed, uint64_t value) {
  Rng rng(seed ^ (value * 0xD6E8FEB86659FD93ull));
  rng.Next();
  return rng.Next();
}

uint64_t MixSeed(uint64_t seed, const std::string& text) {
  uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  // Taking each byte as unsigned keeps bytes from 0x80 up from being sign-extended, so the hash is
  // the same whether char is signed or not.
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
  return MixSeed(seed, hash);
}

// ---------------------------------------------------------------------------
// Op names and the text form

namespace {

// The position is the enum value, so this list must follow the order of OpKind. A name too many
// fails to compile, but one too few leaves a null pointer at the end, which OpKindFromName would
// compare with.
constexpr std::array<const char*, static_cast<size_t>(OpKind::Count)> kOpNames = {
    "Create",      "Destroy",        "SetBounds",     "SetEnabled",   "SetVisible",
    "SetTabPanelVisible", "SetScreen", "Redraw",      "RedrawAt",     "MouseDown",
    "MouseDrag",   "MouseUp",        "MouseMove",     "MouseEnter",   "MouseExit",
    "FocusGained", "FocusLost",      "KeyDown",       "Idle",         "QuietSlot",
    "ActionRequested", "NativeHandle", "AcceptsFocus", "SetProperty", "GetProperty",
    "CallMethod",  "AssignMethod",   "HandleEvent",   "UnhandleEvent", "ScriptReceiver",
    "ScriptMenu",
};

}  // namespace

// A value outside the enum becomes "?", which OpKindFromName does not know, so a line written with
// it is refused by ParseSequence.
const char* OpKindName(OpKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < kOpNames.size() ? kOpNames[index] : "?";
}

std::optional<OpKind> OpKindFromName(const std::string& name) {
  for (size_t i = 0; i < kOpNames.size(); ++i) {
    if (name == kOpNames[i]) return static_cast<OpKind>(i);
  }
  return std::nullopt;
}

std::string FormatOp(const Op& op) {
  std::ostringstream out;
  // The fields stand in the order in which ParseSequence reads them back. The three byte fields
  // are widened to int because a stream would print a uint8_t as a character.
  out << OpKindName(op.kind) << " " << int(op.target) << " " << int(op.pick) << " "
      << int(op.variant) << " " << op.a << " " << op.b << " " << op.c << " " << op.d;
  return out.str();
}

std::string FormatSequence(const Sequence& sequence) {
  std::ostringstream out;
  out << "classes";
  for (const std::string& name : sequence.classes) out << " " << name;
  out << "\n";
  for (const Op& op : sequence.ops) out << FormatOp(op) << "\n";
  return out.str();
}

// Puts a readable name before each op and keeps the raw form in braces, which is the part
// ParseSequence reads back. There may be fewer names than ops; the ops past the last name are
// written raw, so the whole sequence can still be replayed.
std::string FormatSequence(const Sequence& sequence, const std::vector<std::string>& names) {
  std::ostringstream out;
  out << "classes";
  for (const std::string& name : sequence.classes) out << " " << name;
  out << "\n";
  for (size_t i = 0; i < sequence.ops.size(); ++i) {
    if (i < names.size()) {
      out << names[i] << "  {" << FormatOp(sequence.ops[i]) << "}\n";
    } else {
      out << FormatOp(sequence.ops[i]) << "\n";
    }
  }
  return out.str();
}

// Stops at the first bad line and answers nothing, with the line number in `error` if the caller
// passed one. Several "classes" lines add up, and ops may come before them.
std::optional<Sequence> ParseSequence(const std::string& text, std::string* error) {
  Sequence sequence;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    // A named op carries its raw form in braces at the end of the line.
    const size_t open = line.rfind('{');
    // The last opening brace is taken because the name in front may hold braces itself. A line
    // that starts with '#' is left whole, so that a trace comment quoting braces is not run as an
    // op.
    if (line.rfind('#', 0) != 0 && open != std::string::npos && line.find('}', open) != std::string::npos) {
      line = line.substr(open + 1, line.find('}', open) - open - 1);
    }
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    if (first == "classes") {
      std::string name;
      while (words >> name) sequence.classes.push_back(name);
      continue;
    }
    const std::optional<OpKind> kind = OpKindFromName(first);
    if (!kind) return fail("unknown op \"" + first + "\"");
    // Read as int first, since extracting into a uint8_t would take a single character. The casts
    // below then wrap modulo 256: 300 becomes 44 and -1 becomes 255.
    int target = 0, pick = 0, variant = 0;
    Op op;
    op.kind = *kind;
    // A missing word, a word that is no number or one too large for its field fails here. Whatever
    // follows the seventh number is ignored.
    if (!(words >> target >> pick >> variant >> op.a >> op.b >> op.c >> op.d)) {
      return fail("an op needs seven numbers");
    }
    op.target = static_cast<uint8_t>(target);
    op.pick = static_cast<uint8_t>(pick);
    op.variant = static_cast<uint8_t>(variant);
    sequence.ops.push_back(op);
  }
  // At least one class is required because CreateOperands takes its index modulo the number of
  // classes.
  if (sequence.classes.empty()) return fail("no \"classes\" line");
  return sequence;
}

// ---------------------------------------------------------------------------
// Bytes

namespace {

// Least significant byte first, whatever the machine's own order: 01 02 00 00 reads as 513. The
// caller must have four bytes at hand.
int32_t ReadInt32(const uint8_t* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return static_cast<int32_t>(value);
}

// The mirror of ReadInt32; the shifts work on the unsigned bits, so negative values survive the
// round trip.
void WriteInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace

// Turns any bytes into a valid sequence. The first byte picks two classes, which may be the same
// one: with 3 classes, 7 gives 7 % 3 = 1 and (7 / 3) % 3 = 2. Empty input counts as a first byte
// of 0 and has no ops; without classes the sequence stays empty.
Sequence DecodeSequence(const uint8_t* data, size_t size, const std::vector<std::string>& allClasses) {
  Sequence sequence;
  if (allClasses.empty()) return sequence;
  const uint8_t selector = size > 0 ? data[0] : 0;
  sequence.classes.push_back(allClasses[selector % allClasses.size()]);
  sequence.classes.push_back(allClasses[(selector / allClasses.size()) % allClasses.size()]);
  // A tail shorter than a whole op is dropped. The reads below reach byte 19 and EncodeSequence
  // writes 20 bytes an op, so kEncodedOpSize has to match that layout.
  for (size_t offset = 1; offset + kEncodedOpSize <= size; offset += kEncodedOpSize) {
    const uint8_t* bytes = data + offset;
    Op op;
    // The remainder makes every byte a real kind; a byte equal to Count wraps round to the first.
    op.kind = static_cast<OpKind>(bytes[0] % static_cast<uint8_t>(OpKind::Count));
    op.target = bytes[1];
    op.pick = bytes[2];
    op.variant = bytes[3];
    op.a = ReadInt32(bytes + 4);
    op.b = ReadInt32(bytes + 8);
    op.c = ReadInt32(bytes + 12);
    op.d = ReadInt32(bytes + 16);
    sequence.ops.push_back(op);
  }
  return sequence;
}

// The inverse of DecodeSequence for the ops. Only the first two classes are kept, and one that is
// absent or not in allClasses is written as index 0.
std::vector<uint8_t> EncodeSequence(const Sequence& sequence, const std::vector<std::string>& allClasses) {
  std::vector<uint8_t> out;
  auto indexOf = [&](size_t which) -> size_t {
    if (which >= sequence.classes.size()) return 0;
    auto it = std::find(allClasses.begin(), allClasses.end(), sequence.classes[which]);
    return it == allClasses.end() ? 0 : static_cast<size_t>(it - allClasses.begin());
  };
  const size_t n = std::max<size_t>(allClasses.size(), 1);
  // With 3 classes, indices 1 and 2 give 1 + 3 * 2 = 7, which DecodeSequence splits again. Every
  // pair fits the byte for up to 16 classes.
  out.push_back(static_cast<uint8_t>((indexOf(0) + n * indexOf(1)) % 256));
  for (const Op& op : sequence.ops) {
    Op copy = op;
    out.push_back(static_cast<uint8_t>(copy.kind));
    out.push_back(copy.target);
    out.push_back(copy.pick);
    out.push_back(copy.variant);
    WriteInt32(out, copy.a);
    WriteInt32(out, copy.b);
    WriteInt32(out, copy.c);
    WriteInt32(out, copy.d);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Value tables

const std::vector<TextValue>& Texts() {
  // Built once, on first use. Operands name a text by its index, so inserting or reordering
  // entries changes what saved sequences mean, and the largest text must stay last for
  // HugeTextIndex. The texts with a NUL give their length, as a plain literal would end at it.
  static const std::vector<TextValue> texts = [] {
    std::vector<TextValue> list = {
        {"plain", "OK"},
        {"empty", ""},
        {"only ampersand", "&"},
        {"trailing ampersand", "Save&"},
        {"leading ampersand", "&Save"},
        {"double ampersand", "Fish && Chips"},
        {"only ampersands", "&&&"},
        {"embedded NUL", std::string("A\0B", 3)},
        {"only NUL", std::string("\0", 1)},
        {"invalid UTF-8", "\xff\xfe\xc3("},
        {"truncated UTF-8", "Caf\xc3"},
        {"overlong UTF-8", "\xc0\xaf\xe0\x80\xaf"},
        {"multibyte UTF-8", "\xc3\x84\xc3\x96\xc3\x9c \xe2\x9c\x93 \xf0\x9f\x98\x80"},
        {"control characters", "\n\t\r\x1b[0m"},
        {"percent formats", "%s%n%d%%"},
        {"600 bytes", std::string(600, 'M')},
        {"1 MiB", std::string(1 << 20, 'W')},
    };
    return list;
  }();
  return texts;
}

size_t HugeTextIndex() { return Texts().size() - 1; }

const std::vector<float>& FontSizes() {
  // PropertyOperands::Single picks by variant modulo the table's size while the variant is below
  // kRawSingle: 16 % 14 = 2 gives 9.5.
  static const std::vector<float> sizes = {
      0.0f, 12.0f, 9.5f, 72.0f, -1.0f, -1e30f,
      std::numeric_limits<float>::quiet_NaN(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      1e30f, std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(), 65536.0f, 0.001f,
  };
  return sizes;
}

const std::vector<PictureSize>& PictureSizes() {
  static const std::vector<PictureSize> sizes = {
      {16, 16}, {32, 32}, {0, 0}, {0, 16}, {-5, -5}, {-1, 16},
      {40000, 1}, {1, 40000}, {32767, 1}, {100, 60},
  };
  return sizes;
}

std::string DescribeText(const std::string& text) {
  // Long texts are shown by size and hash, which keeps trace lines short and still tells apart
  // texts of equal length.
  if (text.size() > 40) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "<%zu bytes, hash %016" PRIx64 ">", text.size(), hash);
    return buffer;
  }
  std::string out = "\"";
  for (unsigned char c : text) {
    // Quotes and backslashes are escaped along with unprintable bytes, so the result stays on one
    // line and an escape cannot be mistaken for the text itself. A newline comes out as \x0a.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    }
  }
  return out + "\"";
}

// ---------------------------------------------------------------------------
// The generator

namespace {

constexpr int32_t kExtremes[] = {
    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
    -1, 0, 1, 2, 7, 8, 9, 10, 16, 255, 256, 260, 32767, 32768, -32768, -32769, 65535, 65536,
    0x7FFFFF, -0x800000,
};

// The text an op's variant names; one past the last text is a null string.
int32_t SmallOrExtreme(Rng& rng, int32_t low, int32_t high, uint32_t extremePercent) {
  // An extreme is taken from the table regardless of low and high, so callers must cope with
  // values outside their range. Either way two numbers are drawn in all.
  if (rng.Percent(extremePercent)) {
    return kExtremes[rng.Below(sizeof kExtremes / sizeof kExtremes[0])];
  }
  return rng.Between(low, high);
}

struct Weighted {
  OpKind kind;
  uint32_t weight;
};

// Weights are relative and add up to 141, so SetProperty comes up in about 11 of 100 draws. A kind
// without a row here is never picked.
constexpr Weighted kWeights[] = {
    {OpKind::Create, 3},       {OpKind::Destroy, 1},       {OpKind::SetBounds, 4},
    {OpKind::SetEnabled, 3},   {OpKind::SetVisible, 2},    {OpKind::SetTabPanelVisible, 1},
    {OpKind::SetScreen, 2},    {OpKind::Redraw, 8},        {OpKind::RedrawAt, 6},
    {OpKind::MouseDown, 10},   {OpKind::MouseDrag, 8},     {OpKind::MouseUp, 9},
    {OpKind::MouseMove, 3},    {OpKind::MouseEnter, 3},    {OpKind::MouseExit, 3},
    {OpKind::FocusGained, 3},  {OpKind::FocusLost, 2},     {OpKind::KeyDown, 6},
    {OpKind::Idle, 6},         {OpKind::QuietSlot, 3},     {OpKind::ActionRequested, 3},
    {OpKind::NativeHandle, 1}, {OpKind::AcceptsFocus, 1},  {OpKind::SetProperty, 16},
    {OpKind::GetProperty, 8},  {OpKind::CallMethod, 8},    {OpKind::AssignMethod, 2},
    {OpKind::HandleEvent, 8},  {OpKind::UnhandleEvent, 2}, {OpKind::ScriptReceiver, 3},
    {OpKind::ScriptMenu, 3},
};

OpKind PickKind(Rng& rng) {
  uint32_t total = 0;
  for (const Weighted& entry : kWeights) total += entry.weight;
  // The roll walks down the table, losing each weight it passes. A roll of 5 leaves 2 after Create
  // and 1 after Destroy, which is below 4, so it picks SetBounds. Being below the total, it always
  // ends inside the loop.
  uint32_t roll = rng.Below(total);
  for (const Weighted& entry : kWeights) {
    if (roll < entry.weight) return entry.kind;
    roll -= entry.weight;
  }
  return OpKind::Redraw;
}

void FillBounds(Rng& rng, Op& op) {
  // Replaces the variant MakeOp drew: 0 to 3 make an empty or inverted rectangle, 4 the extremes,
  // and 5 to 7 leave an ordinary one.
  op.variant = static_cast<uint8_t>(rng.Below(8));
  int32_t top = rng.Between(-20, 200);
  int32_t left = rng.Between(-20, 300);
  int32_t height = rng.Between(1, 60);
  int32_t width = rng.Between(1, 120);
  switch (op.variant) {
    case 0: height = 0; break;
    case 1: width = 0; break;
    case 2: height = -rng.Between(1, 30); break;
    case 3: width = -rng.Between(1, 30); break;
    case 4:  // the 16-bit extremes, with one small dimension
      if (rng.Percent(50)) {
        // The right edge becomes -32768 + 65535 = 32767, so the rectangle spans the whole signed
        // 16-bit range.
        left = -32768;
        width = 65535;
      } else {
        // Subtracting the height puts the bottom edge exactly on 32767; the width does the same
        // for the right edge below.
        top = rng.Percent(50) ? -32768 : 32767 - height;
        left = rng.Percent(50) ? 32767 - width : -32768;
      }
      break;
    default: break;
  }
  // Stored as top, left, bottom, right: a top of 50 with a height of -10 gives a bottom of 40.
  op.a = top;
  op.b = left;
  op.c = top + height;
  op.d = left + width;
}

void FillPoint(Rng& rng, Op& op) {
  if (rng.Percent(85)) {
    op.variant = PointerOperands::kRelative;
    op.a = rng.Between(-4, 70);
    op.b = rng.Between(-4, 30);
  } else {
    op.variant = 0;
    op.a = SmallOrExtreme(rng, -100, 400, 40);
    op.b = SmallOrExtreme(rng, -100, 400, 40);
  }
  // Bites only on the absolute points, where the table can supply the int32_t limits. Values just
  // past 16 bits, such as 65536, still get through.
  op.a = std::clamp(op.a, -70000, 70000);
  op.b = std::clamp(op.b, -70000, 70000);
}

// A nested op that a handler, receiver or menu runs: kind, target and
// operands packed into two words (see DecodeNestedOp).
void FillNested(Rng& rng, Op& op) {
  // Staying below 2^30 keeps both words non-negative.
  op.b = static_cast<int32_t>(rng.Below(1u << 30));
  op.c = static_cast<int32_t>(rng.Below(1u << 30));
}

// ---- Operands by kind ---------------------------------------------------------
//
// The target, pick and variant are drawn for every op; these fill the rest.

void FillCreate(Rng& rng, Op& op, const Sequence& sequence, const GeneratorOptions&) {
  // The index 1 names the second class, so the sequence's classes must be settled before its ops
  // are made.
  op.a = sequence.classes.size() > 1 && rng.Percent(25) ? 1 : 0;
}

void FillSetBounds(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) { FillBounds(rng, op); }

void FillRawBoolean(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) {
  // Besides plain 0 and 1, which are repeated to come up more often, these include words whose low
  // byte is 0 while higher bits are set, and low bytes other than 0 and 1. RawBooleanOperands
  // passes them on unchanged.
  constexpr int32_t raws[] = {0, 1, 1, 1, 0, 0x100, 0x101, 0xFF00, 2, 0xFE};
  op.a = raws[rng.Below(sizeof raws / sizeof raws[0])];
}

// The redrawAt origin: the tests' default, or anywhere around the control
// (redraw always gets the control's own).
void FillDrawing(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) {
  op.a = rng.Percent(50) ? kRedrawAtOrigin.x : rng.Between(-60, 160);
  op.b = rng.Percent(50) ? kRedrawAtOrigin.y : rng.Between(-60, 160);
}

void FillPointer(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) {
  FillPoint(rng, op);
  op.c = rng.Percent(80) ? 0 : SmallOrExtreme(rng, 0, 16, 50);
  // LegacyMenuPlan cuts this number up: 42 gives action 42 % 5 = 2, ChooseToo, and item 42 >> 3 =
  // 5, which is item 1 in a menu of 4.
  op.d = static_cast<int32_t>(rng.Below(1u << 30));  // what a menu opened here does
}

void FillKey(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) {
  // A repeated key is likelier: 32 and 13 each have 2 chances in 15.
  constexpr int32_t keys[] = {32, 32, 13, 13, 30, 31, 28, 29, 3, 'a', 0, -1, 0x10FFFF, 9, 27};
  op.a = keys[rng.Below(sizeof keys / sizeof keys[0])];
  op.b = rng.Percent(80) ? 0 : SmallOrExtreme(rng, 0, 8, 50);
  op.c = rng.Percent(80) ? 0 : SmallOrExtreme(rng, 0, 8, 50);
  op.d = static_cast<int32_t>(rng.Below(1u << 30));
}

void FillIdle(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) {
  // Mostly small steps; the remaining tenth may be negative or huge, and IdleOperands hands it on
  // as it is.
  op.a = rng.Percent(90) ? rng.Between(0, 25) : SmallOrExtreme(rng, -100, 100000, 60);
}

void FillSlotValue(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) {
  op.a = SmallOrExtreme(rng, -2, 2, 30);
}

// Random sequences leave the 1 MiB text out unless the level asks for it.
void FillSetProperty(Rng& rng, Op& op, const Sequence&, const GeneratorOptions& options) {
  op.a = SmallOrExtreme(rng, -2, 12, 25);
  // The view reads the op in place, so this tests the variant just drawn. Below kNullPick, 33 % 17
  // = 16 would name the last text; variant 0 names the first instead.
  if (!options.hugeTexts && PropertyOperands{op}.TextIndex() == HugeTextIndex()) op.variant = 0;
}

void FillMethod(Rng& rng, Op& op, const Sequence&, const GeneratorOptions& options) {
  op.a = SmallOrExtreme(rng, -3, 6, 15);
  op.b = SmallOrExtreme(rng, -3, 6, 15);
  if (!options.hugeTexts && MethodOperands{op}.TextIndex() == HugeTextIndex()) op.variant = 0;
  // An assignment takes its text from the next variant, so the one just before a huge pick has to
  // go as well. Variant 0 gives texts 0 and 1, neither of them the huge one, so the two checks
  // cannot undo each other.
  if (!options.hugeTexts && MethodOperands{op}.AssignedTextIndex() == HugeTextIndex()) op.variant = 0;
}

void FillCallback(Rng& rng, Op& op, const Sequence&, const GeneratorOptions&) {
  // Serves as the other receiver's pick or as the menu choice, depending on the kind. For a menu
  // of 4 items, 9 % 5 = 4 means no choice.
  op.a = rng.Between(0, 64);
  FillNested(rng, op);
  op.d = SmallOrExtreme(rng, -2, 12, 20);
}

using Filler = void (*)(Rng&, Op&, const Sequence&, const GeneratorOptions&);

struct KindFiller {
  OpKind kind;
  Filler fill;
};

// Kinds not listed take only the target, pick and variant.
constexpr KindFiller kFillers[] = {
    {OpKind::Create, FillCreate},           {OpKind::SetBounds, FillSetBounds},
    {OpKind::SetEnabled, FillRawBoolean},   {OpKind::SetVisible, FillRawBoolean},
    {OpKind::SetTabPanelVisible, FillRawBoolean},
    {OpKind::Redraw, FillDrawing},          {OpKind::RedrawAt, FillDrawing},
    {OpKind::MouseDown, FillPointer},       {OpKind::MouseDrag, FillPointer},
    {OpKind::MouseUp, FillPointer},         {OpKind::MouseMove, FillPointer},
    {OpKind::KeyDown, FillKey},             {OpKind::Idle, FillIdle},
    {OpKind::QuietSlot, FillSlotValue},     {OpKind::ActionRequested, FillSlotValue},
    {OpKind::SetProperty, FillSetProperty}, {OpKind::CallMethod, FillMethod},
    {OpKind::AssignMethod, FillMethod},     {OpKind::HandleEvent, FillCallback},
    {OpKind::ScriptReceiver, FillCallback}, {OpKind::ScriptMenu, FillCallback},
};

// The common fields are drawn before the filler runs, because a filler may test or replace the
// variant. The order of draws is part of what a seed means, so moving one changes every generated
// sequence.
Op MakeOp(Rng& rng, OpKind kind, const Sequence& sequence, const GeneratorOptions& options) {
  Op op;
  op.kind = kind;
  op.target = static_cast<uint8_t>(rng.Below(256));
  op.pick = static_cast<uint8_t>(rng.Below(256));
  op.variant = static_cast<uint8_t>(rng.Below(256));
  // Every matching row runs, so a kind listed twice would be filled twice and use up extra draws.
  for (const KindFiller& entry : kFillers) {
    if (entry.kind == kind) entry.fill(rng, op, sequence, options);
  }
  return op;
}

}  // namespace

// The same seed, main class, class list and options give the same sequence, which is what
// ReplayGeneratedSequence builds on. The list's order and length matter too, as they decide which
// second class a draw picks.
Sequence GenerateSequence(uint64_t seed, const std::string& mainClass,
                          const std::vector<std::string>& allClasses, const GeneratorOptions& options) {
  Rng rng(seed);
  Sequence sequence;
  sequence.classes.push_back(mainClass);
  if (!allClasses.empty() && rng.Percent(40)) {
    sequence.classes.push_back(allClasses[rng.Below(static_cast<uint32_t>(allClasses.size()))]);
  }
  // Each sequence opens with a Create, so later ops have an instance to work on. It takes no draws
  // and is there even when options.length is 0.
  Op first;
  first.kind = OpKind::Create;
  sequence.ops.push_back(first);
  // Counts only the creates and destroys listed in the sequence, not what a nested op or menu plan
  // does while it runs.
  size_t live = 1;
  while (sequence.ops.size() < options.length) {
    OpKind kind = PickKind(rng);
    // Create and Destroy are swapped for another kind before they are counted, so `live` never
    // drops below 1 and a Create never takes it past maxInstances.
    if (kind == OpKind::Create && live >= options.maxInstances) kind = OpKind::Redraw;
    if (kind == OpKind::Destroy && live <= 1) kind = OpKind::MouseUp;
    if (kind == OpKind::Create) ++live;
    if (kind == OpKind::Destroy) --live;
    sequence.ops.push_back(MakeOp(rng, kind, sequence, options));
  }
  return sequence;
}
}  // namespace workbench::validate
