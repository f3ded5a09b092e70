/*
 * Makes random sequences of control operations from a seed, runs them against a plug-in inside the
 * model host, and shrinks failing ones. A sequence can also come from text or from raw bytes, and
 * because indices are reduced by modulo when an op runs, ops can be removed or altered and still
 * mean something. Runner executes the ops one by one and, after each, turns new host errors and
 * GLib criticals into a failure that names the op. Event handlers, receivers and menus scripted by
 * some ops run further ops from inside the plug-in's callbacks, up to a fixed depth. Value tables,
 * weights and the order of random draws are all part of what a seed means, so changing any of them
 * changes what old seeds produce.
 */
#include "validator/ValidateRandom.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "desktop/Menus.h"
#include "host/Host.h"

namespace workbench::validate {

// ---------------------------------------------------------------------------
// Numbers

uint64_t Rng::Next() {
  // This is SplitMix64: the state moves by an odd constant, so it visits all 2^64 values before
  // repeating, and the lines below only scramble a copy. It uses nothing but wrapping 64-bit
  // arithmetic, so a seed gives the same numbers on every machine.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rng::Below(uint32_t bound) {
  // A bound of 0 answers 0 without drawing a number, which also keeps the modulo below from
  // dividing by zero.
  if (bound == 0) return 0;
  return static_cast<uint32_t>(Next() % bound);
}

// Both ends are included, and low must not exceed high. The span is counted in 64 bits because the
// full int32 range has 2^32 values. Between(-2, 2) has a span of 5, so a remainder of 4 gives 2.
int32_t Rng::Between(int32_t low, int32_t high) {
  const int64_t span = static_cast<int64_t>(high) - low + 1;
  return static_cast<int32_t>(low + static_cast<int64_t>(Next() % static_cast<uint64_t>(span)));
}

bool Rng::Percent(uint32_t percent) { return Below(100) < percent; }

// Derives a separate seed for each value. The multiplier is odd and each step can be undone, so
// with one seed two different values cannot give the same result; the scrambling keeps
// neighbouring values from giving similar seeds.
uint64_t MixSeed(uint64_t seed, uint64_t value) {
  Rng rng(seed ^ (value * 0xD6E8FEB86659FD93ull));
  rng.Next();
  return rng.Next();
}

uint64_t MixSeed(uint64_t seed, const std::string& text) {
  uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  // Reading the text as unsigned char keeps the hash the same whether plain char is signed or not.
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
  return MixSeed(seed, hash);
}

// ---------------------------------------------------------------------------
// Op names and the text form

namespace {

// Indexed by OpKind, so the order must follow the enum. The names are also the words of the text
// form: renaming one makes saved sequences unreadable. A kind added to the enum without a name
// leaves a null pointer here, which OpKindFromName would then compare with a string.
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

const char* OpKindName(OpKind kind) {
  const auto index = static_cast<size_t>(kind);
  // The range check covers OpKind::Count and values cast from elsewhere.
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
  // The casts matter: the one-byte fields would otherwise be written as characters. The order of
  // the seven numbers is the one ParseSequence reads.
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

// Reads one op per line: a name and seven numbers. Blank lines and lines starting with # are
// skipped but still counted, so the reported number matches an editor's. Several "classes" lines
// add up and may stand anywhere; at least one class is required, because Create picks from them. A
// text without ops is accepted.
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
    // Read as int first, since >> into a one-byte field would take a single character instead of a
    // number.
    int target = 0, pick = 0, variant = 0;
    Op op;
    op.kind = *kind;
    if (!(words >> target >> pick >> variant >> op.a >> op.b >> op.c >> op.d)) {
      return fail("an op needs seven numbers");
    }
    // Only the low eight bits are kept, so 256 becomes 0.
    op.target = static_cast<uint8_t>(target);
    op.pick = static_cast<uint8_t>(pick);
    op.variant = static_cast<uint8_t>(variant);
    sequence.ops.push_back(op);
  }
  if (sequence.classes.empty()) return fail("no \"classes\" line");
  return sequence;
}

// ---------------------------------------------------------------------------
// Bytes

namespace {

// Least significant byte first, whatever the machine's own order: 01 02 00 00 gives 0x0201, which
// is 513. WriteInt32 is its inverse.
int32_t ReadInt32(const uint8_t* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return static_cast<int32_t>(value);
}

void WriteInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace

// Turns any bytes into a sequence that can be run, so no input is refused. The first byte picks
// two classes as two digits in base n, n being the number of classes: with 3 classes, 7 gives 7 %
// 3 = 1 and 7 / 3 = 2. Without classes there is nothing to create, and the sequence stays empty.
Sequence DecodeSequence(const uint8_t* data, size_t size, const std::vector<std::string>& allClasses) {
  Sequence sequence;
  if (allClasses.empty()) return sequence;
  const uint8_t selector = size > 0 ? data[0] : 0;
  sequence.classes.push_back(allClasses[selector % allClasses.size()]);
  sequence.classes.push_back(allClasses[(selector / allClasses.size()) % allClasses.size()]);
  // One op takes the 20 bytes read below, so kEncodedOpSize must agree with that and with what
  // EncodeSequence writes. A shorter rest at the end is dropped.
  for (size_t offset = 1; offset + kEncodedOpSize <= size; offset += kEncodedOpSize) {
    const uint8_t* bytes = data + offset;
    Op op;
    // The modulo makes each byte value name a real kind.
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

// The inverse of DecodeSequence for the ops and the first two classes. A class that is absent or
// not in the list is written as index 0, so a sequence of one class comes back with a second one,
// the first of the list.
std::vector<uint8_t> EncodeSequence(const Sequence& sequence, const std::vector<std::string>& allClasses) {
  std::vector<uint8_t> out;
  auto indexOf = [&](size_t which) -> size_t {
    if (which >= sequence.classes.size()) return 0;
    auto it = std::find(allClasses.begin(), allClasses.end(), sequence.classes[which]);
    return it == allClasses.end() ? 0 : static_cast<size_t>(it - allClasses.begin());
  };
  const size_t n = std::max<size_t>(allClasses.size(), 1);
  // With 3 classes, indices 1 and 2 give 1 + 3 * 2 = 7. One byte can hold each pair for up to 16
  // classes; with more, large sums wrap and decode to another pair.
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
  // Ops refer to these by index, modulo the 17 entries, so inserting or reordering one changes
  // what saved sequences and seeds mean. The two entries with a NUL inside pass their length
  // explicitly, because the literal alone would end at the NUL.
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

// Relies on the 1 MiB text staying last in the list; here that is index 16.
size_t HugeTextIndex() { return Texts().size() - 1; }

const std::vector<float>& FontSizes() {
  // Picked by index like the texts. Besides ordinary sizes it holds zero, negatives, NaN,
  // infinities and the smallest and largest floats, which a plug-in may mishandle when it turns a
  // size into pixels.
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
  // The index matters beyond the size: PoolPicture also derives the picture's draw option from it.
  static const std::vector<PictureSize> sizes = {
      {16, 16}, {32, 32}, {0, 0}, {0, 16}, {-5, -5}, {-1, 16},
      {40000, 1}, {1, 40000}, {32767, 1}, {100, 60},
  };
  return sizes;
}

// Gives pure ASCII on one line whatever the bytes. Texts over 40 bytes shrink to their length and
// a hash, so that a megabyte does not flood the trace while two different long texts can still be
// told apart.
std::string DescribeText(const std::string& text) {
  if (text.size() > 40) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "<%zu bytes, hash %016" PRIx64 ">", text.size(), hash);
    return buffer;
  }
  std::string out = "\"";
  for (unsigned char c : text) {
    // Quotes and backslashes are escaped too, so the end of the text is clear. A newline comes out
    // as \x0a.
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

// Values at and just past the 8, 16, 24 and 32-bit limits, where narrowing or adding goes wrong,
// along with a few small ones.
constexpr int32_t kExtremes[] = {
    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
    -1, 0, 1, 2, 7, 8, 9, 10, 16, 255, 256, 260, 32767, 32768, -32768, -32769, 65535, 65536,
    0x7FFFFF, -0x800000,
};

// The text an op's variant names; one past the last text is a null string.
size_t TextPick(uint32_t variant) {
  // The list has 17 texts, so a variant of 20 that is no null pick gives 20 % 17 = 3. Whoever
  // indexes Texts() with the result must first compare it with Texts().size().
  return IsNullPick(variant) ? Texts().size() : variant % Texts().size();
}

// An extreme ignores low and high, so the result may lie far outside them and the code that runs
// the op has to cope with any int32.
int32_t SmallOrExtreme(Rng& rng, int32_t low, int32_t high, uint32_t extremePercent) {
  if (rng.Percent(extremePercent)) {
    return kExtremes[rng.Below(sizeof kExtremes / sizeof kExtremes[0])];
  }
  return rng.Between(low, high);
}

struct Weighted {
  OpKind kind;
  uint32_t weight;
};

// Weights are relative, not percentages: they add up to 141, so SetProperty's 16 makes about one
// op in nine.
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

// Walks the table and subtracts each weight until the roll falls inside one. A roll of 5 passes
// Create (3, leaving 2) and Destroy (1, leaving 1), then lands in SetBounds, since 1 < 4.
OpKind PickKind(Rng& rng) {
  uint32_t total = 0;
  for (const Weighted& entry : kWeights) total += entry.weight;
  uint32_t roll = rng.Below(total);
  for (const Weighted& entry : kWeights) {
    if (roll < entry.weight) return entry.kind;
    roll -= entry.weight;
  }
  // Not reached, because the roll is below the total; it only gives the function a value on each
  // path.
  return OpKind::Redraw;
}

// Variants 0 to 3 give an empty or reversed height or width, 4 the 16-bit extremes, and 5 to 7
// leave ordinary bounds. The result is stored as top, left, bottom, right, the order in which
// Runner::SetBounds passes it on.
void FillBounds(Rng& rng, Op& op) {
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
      // Left -32768 plus width 65535 gives right 32767, the widest span 16 bits can hold. The
      // other branch subtracts the size first, so bottom or right ends at 32767 and does not wrap.
      if (rng.Percent(50)) {
        left = -32768;
        width = 65535;
      } else {
        top = rng.Percent(50) ? -32768 : 32767 - height;
        left = rng.Percent(50) ? 32767 - width : -32768;
      }
      break;
    default: break;
  }
  op.a = top;
  op.b = left;
  op.c = top + height;
  op.d = left + width;
}

void FillPoint(Rng& rng, Op& op) {
  if (rng.Percent(85)) {
    // The runner tests only the lowest bit of the variant to tell relative points from absolute
    // ones.
    op.variant = 1;  // relative to the control's top-left corner
    op.a = rng.Between(-4, 70);
    op.b = rng.Between(-4, 30);
  } else {
    op.variant = 0;
    op.a = SmallOrExtreme(rng, -100, 400, 40);
    op.b = SmallOrExtreme(rng, -100, 400, 40);
  }
  // Limits the extremes, so INT32_MIN becomes -70000. That is still beyond any 16-bit coordinate,
  // yet far from overflowing when something is added to it.
  op.a = std::clamp(op.a, -70000, 70000);
  op.b = std::clamp(op.b, -70000, 70000);
}

// A nested op that a handler, receiver or menu runs: kind, target and
// operands packed into two words (see NestedOp in the runner).
void FillNested(Rng& rng, Op& op) {
  // Thirty bits keep both words non-negative as int32, so they survive the text form and the
  // shifts in NestedOp unchanged.
  op.b = static_cast<int32_t>(rng.Below(1u << 30));
  op.c = static_cast<int32_t>(rng.Below(1u << 30));
}

Op MakeOp(Rng& rng, OpKind kind, const Sequence& sequence, const GeneratorOptions& options) {
  Op op;
  op.kind = kind;
  // Drawn for each kind, used or not, before the kind's own operands. The cases below may
  // overwrite the variant.
  op.target = static_cast<uint8_t>(rng.Below(256));
  op.pick = static_cast<uint8_t>(rng.Below(256));
  op.variant = static_cast<uint8_t>(rng.Below(256));
  switch (kind) {
    case OpKind::Create:
      // The class index is 1 in a quarter of the cases, and only if there is a second class;
      // without one, no number is drawn.
      op.a = sequence.classes.size() > 1 && rng.Percent(25) ? 1 : 0;
      break;
    case OpKind::SetBounds:
      FillBounds(rng, op);
      break;
    case OpKind::SetEnabled:
    case OpKind::SetVisible:
    case OpKind::SetTabPanelVisible: {
      // Raw register values for a Boolean. In 0x100 and 0xFF00 the low byte is 0 although the
      // whole word is not, so code that tests the full register instead of the byte behaves
      // differently.
      constexpr int32_t raws[] = {0, 1, 1, 1, 0, 0x100, 0x101, 0xFF00, 2, 0xFE};
      op.a = raws[rng.Below(sizeof raws / sizeof raws[0])];
      break;
    }
    case OpKind::Redraw:
    case OpKind::RedrawAt:
      // The redrawAt origin: the tests' default, or anywhere around the
      // control (redraw always gets the control's own).
      op.a = rng.Percent(50) ? kRedrawAtOrigin.x : rng.Between(-60, 160);
      // op.c, which DrawInto compares with kNullGraphics, keeps its default here.
      op.b = rng.Percent(50) ? kRedrawAtOrigin.y : rng.Between(-60, 160);
      break;
    case OpKind::MouseDown:
    case OpKind::MouseDrag:
    case OpKind::MouseUp:
    case OpKind::MouseMove:
      FillPoint(rng, op);
      op.c = rng.Percent(80) ? 0 : SmallOrExtreme(rng, 0, 16, 50);
      op.d = static_cast<int32_t>(rng.Below(1u << 30));  // what a menu opened here does
      break;
    case OpKind::KeyDown: {
      // Repeated entries raise the odds of the space and return keys; the rest include negative,
      // zero and very large codes.
      constexpr int32_t keys[] = {32, 32, 13, 13, 30, 31, 28, 29, 3, 'a', 0, -1, 0x10FFFF, 9, 27};
      op.a = keys[rng.Below(sizeof keys / sizeof keys[0])];
      op.b = rng.Percent(80) ? 0 : SmallOrExtreme(rng, 0, 8, 50);
      op.c = rng.Percent(80) ? 0 : SmallOrExtreme(rng, 0, 8, 50);
      // Like op.d of a mouse press, this becomes the plan for a pop-up menu that the key may open.
      op.d = static_cast<int32_t>(rng.Below(1u << 30));
      break;
    }
    case OpKind::Idle:
      op.a = rng.Percent(90) ? rng.Between(0, 25) : SmallOrExtreme(rng, -100, 100000, 60);
      break;
    case OpKind::QuietSlot:
    case OpKind::ActionRequested:
      op.a = SmallOrExtreme(rng, -2, 2, 30);
      break;
    case OpKind::SetProperty:
      op.a = SmallOrExtreme(rng, -2, 12, 25);
      // Without huge texts, a variant that would pick the 1 MiB entry is replaced by 0. For
      // example 33 % 17 = 16 is the last text.
      if (!options.hugeTexts && TextPick(op.variant) == HugeTextIndex()) op.variant = 0;
      break;
    case OpKind::CallMethod:
    case OpKind::AssignMethod:
      op.a = SmallOrExtreme(rng, -3, 6, 15);
      op.b = SmallOrExtreme(rng, -3, 6, 15);
      if (!options.hugeTexts && TextPick(op.variant) == HugeTextIndex()) op.variant = 0;
      // AssignMethod takes its assigned value from the variant after this one, so that one must
      // not be the huge text either.
      if (!options.hugeTexts && TextPick(op.variant + 1) == HugeTextIndex()) op.variant = 0;
      break;
    case OpKind::HandleEvent:
    case OpKind::ScriptReceiver:
    case OpKind::ScriptMenu:
      op.a = rng.Between(0, 64);
      FillNested(rng, op);
      op.d = SmallOrExtreme(rng, -2, 12, 20);
      break;
    default:
      break;
  }
  return op;
}

}  // namespace

// The same arguments give the same sequence. It begins with a Create, so the ops after it have a
// control to act on, and that Create counts towards the length. The second class is drawn from the
// whole list and may be the main class again.
Sequence GenerateSequence(uint64_t seed, const std::string& mainClass,
                          const std::vector<std::string>& allClasses, const GeneratorOptions& options) {
  Rng rng(seed);
  Sequence sequence;
  sequence.classes.push_back(mainClass);
  if (!allClasses.empty() && rng.Percent(40)) {
    sequence.classes.push_back(allClasses[rng.Below(static_cast<uint32_t>(allClasses.size()))]);
  }
  Op first;
  first.kind = OpKind::Create;
  sequence.ops.push_back(first);
  // Only an estimate of the controls alive in the run: handlers may destroy some and a Create may
  // fail, so Runner checks again for itself.
  size_t live = 1;
  while (sequence.ops.size() < options.length) {
    OpKind kind = PickKind(rng);
    // Replaced kinds must be settled before live is updated below, or the count would include ops
    // that are not in the sequence.
    if (kind == OpKind::Create && live >= options.maxInstances) kind = OpKind::Redraw;
    if (kind == OpKind::Destroy && live <= 1) kind = OpKind::MouseUp;
    if (kind == OpKind::Create) ++live;
    if (kind == OpKind::Destroy) --live;
    sequence.ops.push_back(MakeOp(rng, kind, sequence, options));
  }
  return sequence;
}

// ---------------------------------------------------------------------------
// GLib messages: a critical is the plug-in misusing GTK (or the workbench).

namespace {

struct GLibMessages {
  size_t criticals = 0;
  size_t warnings = 0;
  std::string firstCritical{};
};

// One record for the process, since the GLib writer is installed once and knows no Runner. Run
// resets the criticals at its start.
GLibMessages& Messages() {
  static GLibMessages messages;
  return messages;
}

std::string FieldText(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, key) != 0 || !fields[i].value) continue;
    const auto* text = static_cast<const char*>(fields[i].value);
    // GLib marks a NUL-terminated field with a negative length; any other field has exactly that
    // many bytes and need not end in NUL.
    return fields[i].length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(fields[i].length));
  }
  return {};
}

// Counts criticals and warnings; criticals are still printed, warnings (the
// host's own text drawing warns about invalid UTF-8 captions) are not.
GLogWriterOutput CountMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  GLibMessages& messages = Messages();
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
    // Only the first message is kept, as later ones are often consequences of it. Check reports
    // this text.
    if (messages.criticals++ == 0) {
      messages.firstCritical = FieldText(fields, count, "GLIB_DOMAIN") + ": " + FieldText(fields, count, "MESSAGE");
    }
    return g_log_writer_default(level, fields, count, data);
  }
  if (level & G_LOG_LEVEL_WARNING) {
    ++messages.warnings;
    // Answering "handled" without printing is what keeps the warning off the terminal.
    return G_LOG_WRITER_HANDLED;
  }
  return g_log_writer_default(level, fields, count, data);
}

void WatchGLibMessages() {
  // GLib allows the writer to be set only once per process, while Run calls this for each
  // sequence.
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_log_set_writer_func(CountMessage, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// The runner

constexpr int kMaxDepth = 3;
// 4,194,304 pixels, for example 2048 by 2048.
constexpr int64_t kMaxScreenPixels = 1 << 22;
// Widgets are shown with sides of 1 to 400 pixels, whatever bounds the plug-in was given.
constexpr int kHostWidgetLimit = 400;
// Counted in calls of the 2 ms timer that Press starts, so roughly 0.8 seconds at the least.
constexpr int kMenuPatienceTicks = 400;
// The Graphics' ForeColor before a traced drawing.
constexpr abi::Color kMarkerColor = 0x123456;

// State of one run. It keeps references to the host, sequence and options, which must outlive it,
// and its address is handed to a GLib timer and to handlers stored in the host. Those must
// therefore be gone, or cleared, before it ends; Press and the end of Run see to that.
class Runner {
 public:
  Runner(Host& host, const Sequence& sequence, const RunOptions& options)
      : host_(host), sequence_(sequence), options_(options) {}

  SequenceOutcome Run();

 private:
  // Everything an op may need, made on first use and held by the host.
  Graphics& PoolGraphics(size_t index);
  Picture* PoolPicture(size_t index);  // null for the "no picture" pick
  Menu& PoolMenu(MenuKind kind);
  ColorGroup& PoolColorGroup(size_t index);
  Receiver& PoolReceiver(size_t index);

  Control* Target(uint8_t slot);
  Control* Caller() const { return callers_.empty() ? nullptr : callers_.back(); }
  bool MayDestroyInCallback(const Control& control) const;
  void Note(const std::string& line) {
    if (options_.trace) outcome_.trace.push_back(line);
  }

  void Execute(const Op& op, int depth);
  void ExecuteOn(Control& control, const Op& op);
  void SetBounds(Control& control, const Op& op);
  void PlaceOnStage(Control& control);
  void DrawInto(Control& control, const Op& op, bool at);
  std::string CairoStateProblem(cairo_t* cr, cairo_pattern_t* source, const cairo_matrix_t& matrixBefore);
  void Press(Control& control, const Op& op);
  void NoteDrawing(const Control& control, Graphics& graphics, bool at);
  void SetProperty(Control& control, const Op& op);
  void GetProperty(Control& control, const Op& op);
  void CallMethod(Control& control, const Op& op, bool assign);
  void HandleEvent(Control& control, const Op& op);
  void ScriptReceiver(const Op& op);
  void ScriptMenu(const Op& op);
  void Destroy(Control& control);
  Op NestedOp(int32_t packedKind, int32_t packedTarget) const;
  // Runs a nested op on `self` (when given and alive) or on its own target.
  void RunNested(Op op, Control* self);

  // The legacy pop-up menu: a GLib timeout that acts on it while the
  // plug-in's nested loop runs.
  static gboolean MenuTick(gpointer self);
  void ActOnOpenMenu();

  void Check(size_t opIndex, const std::string& opText);
  void Fail(size_t opIndex, const std::string& problem);
  void FinishAndCheckHolds();

  Host& host_;
  const Sequence& sequence_;
  const RunOptions& options_;
  SequenceOutcome outcome_{};

  // Controls that ops can pick, by position. Destroying one shifts those after it, so the same
  // slot number may then mean another control.
  std::vector<Control*> live_{};
  // The controls whose ops are running, innermost last. A control destroyed in a callback stays
  // here until its op returns, so users check alive() first.
  std::vector<Control*> callers_{};
  std::vector<Graphics*> graphics_{};
  std::map<size_t, Picture*> pictures_{};
  std::map<MenuKind, Menu*> menus_{};
  std::map<size_t, ColorGroup*> colorGroups_{};
  std::map<size_t, Receiver*> receivers_{};

  // Zero while no press is running, which is how Press recognises the outermost one.
  guint menuSource_ = 0;
  int32_t menuPlan_ = 0;  // what the closer does with the next menu
  Control* menuOwner_ = nullptr;
  // The menu whose plan has already run, compared by address only.
  GtkWidget* seenMenu_ = nullptr;
  int menuTicks_ = 0;
  int depthNow_ = 0;
  bool insideMenu_ = false;
  HandleMode initialHandle_ = HandleMode::CairoContext;
  // How many of the host's errors Check has dealt with; it must go back to 0 whenever the host's
  // list is cleared.
  size_t errorsSeen_ = 0;
  size_t criticalsSeen_ = 0;
};

// ---- Pools ----------------------------------------------------------------

Graphics& Runner::PoolGraphics(size_t index) {
  // All three are made on first use: 240 by 160 at scale 1, the same at scale 2, and a tiny 16 by
  // 10, where the integer division turns 10.67 into 10.
  while (graphics_.size() < 3) {
    GraphicsSetup setup;
    setup.scale = graphics_.size() == 1 ? 2.0 : 1.0;
    const int size = graphics_.size() == 2 ? 16 : 240;
    graphics_.push_back(&host_.MakeGraphics(size, size * 2 / 3, setup));
  }
  return *graphics_[index % graphics_.size()];
}

Picture* Runner::PoolPicture(size_t variant) {
  if (IsNullPick(static_cast<uint32_t>(variant))) return nullptr;
  const size_t index = variant % PictureSizes().size();
  auto it = pictures_.find(index);
  if (it != pictures_.end()) return it->second;
  const PictureSize size = PictureSizes()[index];
  Picture& picture = host_.MakePicture(size.width, size.height, 0xFF3366CC);
  // Cycles through 0, 1 and -1: index 4 gives 1 and index 5 gives -1.
  picture.drawOption = static_cast<int8_t>(index % 3 == 2 ? -1 : index % 3);
  pictures_[index] = &picture;
  return &picture;
}

Menu& Runner::PoolMenu(MenuKind kind) {
  auto it = menus_.find(kind);
  if (it != menus_.end()) return *it->second;
  Menu& menu = host_.MakeMenu(kind, kind == MenuKind::MenuItem ? "File" : "Edit");
  menu.AddItem("First");
  menu.AddItem("Second");
  // The empty caption is deliberate input: plug-ins have to cope with such an item too.
  menu.AddItem("");
  menus_[kind] = &menu;
  return menu;
}

ColorGroup& Runner::PoolColorGroup(size_t index) {
  index %= 2;
  auto it = colorGroups_.find(index);
  if (it != colorGroups_.end()) return *it->second;
  ColorGroup& group = host_.MakeColorGroup(index == 0 ? 0xFF0000 : 0xFFFFFF);
  colorGroups_[index] = &group;
  return group;
}

Receiver& Runner::PoolReceiver(size_t index) {
  index %= 3;
  auto it = receivers_.find(index);
  if (it != receivers_.end()) return *it->second;
  Receiver& receiver = host_.MakeReceiver("receiver " + std::to_string(index));
  receivers_[index] = &receiver;
  return receiver;
}

// ---- Targets ----------------------------------------------------------------

Control* Runner::Target(uint8_t slot) {
  // Any slot number finds a control while one is alive: with two of them, slot 5 gives 5 % 2 = 1.
  if (live_.empty()) return nullptr;
  return live_[slot % live_.size()];
}

// Destroying a control from inside its own callback is tried only where the options allow it or
// the class name contains "BevelButton". The callers quietly skip it otherwise.
bool Runner::MayDestroyInCallback(const Control& control) const {
  return options_.destroyAnyInCallbacks ||
         control.className().find("BevelButton") != std::string::npos;
}

// ---- Ops --------------------------------------------------------------------

void Runner::Execute(const Op& op, int depth) {
  // Ops of the sequence run at depth 0. A handler whose op raises an event that runs another op
  // would go on without end, so depth 4 and beyond do nothing.
  if (depth > kMaxDepth) return;
  if (op.kind == OpKind::Create) {
    if (live_.size() >= options_.maxInstances || sequence_.classes.empty()) return;
    // The cast makes a negative operand usable as an index: -1 becomes 4294967295, which is 1
    // modulo 2.
    const std::string& name =
        sequence_.classes[static_cast<uint32_t>(op.a) % sequence_.classes.size()];
    if (!host_.FindClass(name)) return;
    Control& control = host_.Create(name);
    PlaceOnStage(control);
    live_.push_back(&control);
    ++outcome_.opsPerClass[name];
    Note("create " + control.Describe());
    return;
  }
  // Both only prepare a pooled object for later callbacks, so they need no live control.
  if (op.kind == OpKind::ScriptReceiver) return ScriptReceiver(op);
  if (op.kind == OpKind::ScriptMenu) return ScriptMenu(op);
  Control* control = Target(op.target);
  if (!control) return;
  ++outcome_.opsPerClass[control->className()];
  // Callbacks raised by this op learn their caller from this stack and their depth from depthNow_.
  // Both are put back afterwards, so that the outer op carries on with its own values.
  callers_.push_back(control);
  const int outer = depthNow_;
  depthNow_ = depth;
  ExecuteOn(*control, op);
  depthNow_ = outer;
  callers_.pop_back();
}

void Runner::ExecuteOn(Control& control, const Op& op) {
  switch (op.kind) {
    case OpKind::Destroy: Destroy(control); break;
    case OpKind::SetBounds: SetBounds(control, op); break;
    case OpKind::SetEnabled:
      control.SetEnabledRaw(static_cast<uint32_t>(op.a));
      Note("enabled " + std::to_string(op.a));
      break;
    case OpKind::SetVisible: control.SetVisibleRaw(static_cast<uint32_t>(op.a)); break;
    case OpKind::SetTabPanelVisible: control.SetTabPanelVisibleRaw(static_cast<uint32_t>(op.a)); break;
    case OpKind::SetScreen: {
      // 0 returns to what the host was configured with, 1 keeps the mode.
      const HandleMode modes[] = {initialHandle_, host_.options().graphicsHandle, HandleMode::Zero,
                                  HandleMode::Absent};
      // The chosen mode stays in the host's options for the ops that follow, until another
      // SetScreen or the end of Run. The initial mode comes from initialHandle_, because the
      // options may already have been changed.
      host_.options().graphicsHandle = modes[op.variant % 4];
      control.SetHasScreen(op.variant % 5 != 1);
      break;
    }
    case OpKind::Redraw: DrawInto(control, op, false); break;
    case OpKind::RedrawAt: DrawInto(control, op, true); break;
    case OpKind::MouseDown:
    case OpKind::KeyDown: Press(control, op); break;
    case OpKind::MouseDrag:
    case OpKind::MouseUp:
    case OpKind::MouseMove: {
      const abi::ControlBounds bounds = control.bounds();
      // Bounds are read when the op runs, so a relative point follows the control after it was
      // moved.
      const int32_t x = (op.variant & 1) ? bounds.left + op.a : op.a;
      const int32_t y = (op.variant & 1) ? bounds.top + op.b : op.b;
      if (op.kind == OpKind::MouseDrag) control.MouseDrag(x, y);
      if (op.kind == OpKind::MouseUp) control.MouseUp(x, y);
      if (op.kind == OpKind::MouseMove) control.MouseMove(x, y);
      break;
    }
    case OpKind::MouseEnter: control.MouseEnter(); break;
    case OpKind::MouseExit: control.MouseExit(); break;
    case OpKind::FocusGained: control.FocusGained(); break;
    case OpKind::FocusLost: control.FocusLost(); break;
    case OpKind::Idle:
      // The clock moves first, so that the plug-in's idle code sees the time as passed.
      host_.AdvanceTicks(op.a);
      control.Idle();
      Note("idle");
      break;
    case OpKind::QuietSlot:
      switch (op.variant % 6) {
        case 0: control.Slot9(); break;
        case 1: control.Slot10(); break;
        case 2: control.Slot13(); break;
        // The operand is sign-extended: -1 arrives as 64 one bits.
        case 3: control.Slot14(static_cast<uint64_t>(static_cast<int64_t>(op.a))); break;
        case 4:
          control.Slot15();
          Note("slot 15");
          break;
        default: control.Slot19(op.a); break;
      }
      break;
    case OpKind::ActionRequested: control.ActionRequested(op.a); break;
    case OpKind::NativeHandle: {
      void* widget = control.NativeHandle();
      // A second call must not hand the host a new widget it would leak.
      if (widget && widget != control.nativeHandleResult()) {
        host_.ReportError(ErrorKind::BadArgument, "nativeHandle",
                          control.Describe() + " answered a different widget than at creation");
      }
      break;
    }
    case OpKind::AcceptsFocus: Note("acceptsFocus -> " + std::to_string(control.AcceptsFocus())); break;
    case OpKind::SetProperty: SetProperty(control, op); break;
    case OpKind::GetProperty: GetProperty(control, op); break;
    case OpKind::CallMethod: CallMethod(control, op, false); break;
    case OpKind::AssignMethod: CallMethod(control, op, true); break;
    case OpKind::HandleEvent: HandleEvent(control, op); break;
    case OpKind::UnhandleEvent:
      if (!control.cls().events.empty()) {
        control.Unhandle(control.cls().events[op.pick % control.cls().events.size()].name);
      }
      break;
    default: break;
  }
}

void Runner::Destroy(Control& control) {
  if (!control.alive()) return;
  // Taken off the list before the host destroys it, so that ops run by callbacks during the
  // destruction cannot pick it as a target.
  live_.erase(std::remove(live_.begin(), live_.end(), &control), live_.end());
  // The counters are read while the control still exists, hence before the call to the host.
  if (options_.trace) {
    int withTrue = 0;
    for (const Invalidation& entry : control.invalidations()) withTrue += entry.argument;
    Note("destroy " + control.className() + " after Invalidate " + std::to_string(control.invalidateCount()) +
         ", Refresh " + std::to_string(control.refreshCount()) + ", true arguments " + std::to_string(withTrue));
  }
  host_.Destroy(control);
}

void Runner::SetBounds(Control& control, const Op& op) {
  // The casts keep the low 16 bits, so an operand of 40000 from a file or from bytes becomes
  // -25536.
  abi::ControlBounds bounds{static_cast<int16_t>(op.a), static_cast<int16_t>(op.b),
                            static_cast<int16_t>(op.c), static_cast<int16_t>(op.d)};
  // The host never shows a control of more than a few million pixels; the
  // rest of the bounds reach the plug-in as given.
  const int64_t width = std::abs(int64_t(bounds.right) - bounds.left);
  const int64_t height = std::abs(int64_t(bounds.bottom) - bounds.top);
  // Bounds of 65535 by 60 make 3,932,100 pixels and pass; by 65 they make 4,259,775 and the height
  // is cut to 16, or less where bottom would exceed 32767.
  if (width * height > kMaxScreenPixels) {
    bounds.bottom = static_cast<int16_t>(std::clamp<int64_t>(bounds.top + 16, -32768, 32767));
  }
  control.SetBounds(bounds);
  PlaceOnStage(control);
}

// The host's window grows to hold its widgets, so bounds at the 16-bit
// extremes would make X allocate windows of gigabytes. The runner shows the
// widgets on a stage of fixed size instead: a GtkLayout, which does not grow
// with its children, in a window of its own. The widget stays realised and
// small, whatever bounds the plug-in is told.
GtkLayout* Stage(Host& host) {
  // Static, so one stage serves all runs in this process, whichever host asks first.
  static GtkLayout* layout = nullptr;
  if (layout) return layout;
  host.MakeHostGtkObjects([] {
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* child = gtk_layout_new(nullptr, nullptr);
    gtk_widget_set_size_request(child, 2 * kHostWidgetLimit, 2 * kHostWidgetLimit);
    gtk_container_add(GTK_CONTAINER(window), child);
    gtk_widget_show_all(window);
    layout = GTK_LAYOUT(child);
  });
  return layout;
}

void Runner::PlaceOnStage(Control& control) {
  GtkWidget* widget = control.widget();
  if (!widget) return;
  GtkWidget* parent = gtk_widget_get_parent(widget);
  const abi::ControlBounds bounds = control.bounds();
  const int x = std::clamp<int>(bounds.left, 0, kHostWidgetLimit);
  const int y = std::clamp<int>(bounds.top, 0, kHostWidgetLimit);
  GtkLayout* stage = Stage(host_);
  // A widget still in the GtkFixed where the host put it is moved over once; after that it only
  // changes place on the stage.
  if (parent && GTK_IS_FIXED(parent)) {
    // The container may hold the only reference. Without this one, the removal would destroy the
    // widget before it is put on the stage.
    g_object_ref(widget);
    gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_layout_put(stage, widget, x, y);
    g_object_unref(widget);
    gtk_widget_show_all(widget);
  } else if (parent == GTK_WIDGET(stage)) {
    gtk_layout_move(stage, widget, x, y);
  } else {
    return;  // a widget the host never realised stays where it is
  }
  // The lower limit of 1 covers empty and reversed bounds, for which GTK would get a zero or
  // negative size.
  gtk_widget_set_size_request(widget, std::clamp(control.width(), 1, kHostWidgetLimit),
                              std::clamp(control.height(), 1, kHostWidgetLimit));
  host_.PumpEvents();
}

void Runner::DrawInto(Control& control, const Op& op, bool at) {
  // A null Graphics has no surface or context to inspect, so the checks below are skipped and only
  // errors from the call itself count.
  if (op.c == kNullGraphics) {
    if (at) {
      control.RedrawAt(static_cast<abi::HostObject>(nullptr));
    } else {
      control.Redraw(static_cast<abi::HostObject>(nullptr));
    }
    return;
  }
  Graphics& graphics = PoolGraphics(op.variant % 3);
  const HandleMode hostMode = host_.options().graphicsHandle;
  const HandleMode modes[] = {hostMode, hostMode, HandleMode::Zero, HandleMode::Absent};
  // The variant chooses twice: 7 gives Graphics 7 % 3 = 1 and mode (7 / 3) % 4 = 2, which is Zero.
  // The host's own mode is listed twice to come up more often.
  graphics.SetHandleMode(modes[(op.variant / 3) % 4]);
  // redraw gets the control's own Graphics as the host model frames it;
  // redrawAt any origin.
  const GraphicsPoint own = control.OwnGraphicsOrigin();
  if (at) {
    graphics.SetOrigin(op.a, op.b);
  } else {
    graphics.SetOrigin(own.x, own.y);
  }
  // A trace reports ink and calls for this drawing alone, so what earlier drawings left on the
  // pooled surface must go first.
  if (options_.trace) {
    graphics.Clear();
    graphics.ClearCalls();
    graphics.foreColor = kMarkerColor;
  }
  // The plug-in draws on a Graphics lent for this call only, which ends
  // when the slot returns; the pool keeps only the surfaces drawn into.
  Graphics& lent = host_.LendGraphics(graphics);
  cairo_t* cr = lent.context();
  // Two different line widths, one on each side of the save, let CairoStateProblem tell whether
  // the drawing saved and restored equally often.
  cairo_set_line_width(cr, 2.0);
  cairo_save(cr);
  cairo_set_line_width(cr, 3.5);
  cairo_set_source_rgb(cr, 0.25, 0.5, 0.75);
  cairo_pattern_t* source = cairo_get_source(cr);
  cairo_matrix_t matrixBefore;
  cairo_get_matrix(cr, &matrixBefore);
  if (at) {
    control.RedrawAt(lent.handle());
  } else {
    control.Redraw(lent.handle());
  }
  // Must come before Release, as it still uses the lent context, and it undoes the save above.
  const std::string problem = CairoStateProblem(cr, source, matrixBefore);
  host_.Release(lent.handle());
  // With surroundings, nothing may land outside the context's clip.
  if (const int stray = graphics.CountStrayPixels(); stray > 0) {
    host_.ReportError(ErrorKind::BadArgument, at ? "redrawAt" : "redraw",
                      std::to_string(stray) + " pixel(s) drawn outside the Graphics' clip");
    // Otherwise the same pixels would be counted again after the next drawing on this surface.
    graphics.Clear();
  }
  if (options_.trace) NoteDrawing(control, graphics, at);
  if (!problem.empty()) host_.ReportError(ErrorKind::BadArgument, at ? "redrawAt" : "redraw", problem);
}

static bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  // Exact comparison is right here: a restore puts back the very same numbers, so no rounding is
  // involved.
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// What the drawing left wrong in a context set up with line width 3.5,
// `source` and the matrix it had before (the Graphics' surroundings) inside
// one save over line width 2; empty when nothing, or when
// the check is off. Restores the save.
std::string Runner::CairoStateProblem(cairo_t* cr, cairo_pattern_t* source, const cairo_matrix_t& matrixBefore) {
  if (!options_.checkCairoState) {
    // Even with the check off, the save made in DrawInto has to be undone.
    cairo_restore(cr);
    return {};
  }
  std::string problem;
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // Tested first, because the getters tell nothing useful about a context in error.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    problem = std::string("the Graphics' cairo context is in error: ") +
              cairo_status_to_string(cairo_status(cr));
  } else if (cairo_get_line_width(cr) != 3.5 || cairo_get_source(cr) != source ||
             !SameMatrix(matrix, matrixBefore)) {
    problem = "the drawing changed the cairo context's state (line width, source or matrix)";
  }
  cairo_restore(cr);
  if (problem.empty() && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    problem = "the drawing restored the cairo context more often than it saved it";
  } else if (problem.empty() && cairo_get_line_width(cr) != 2.0) {
    problem = "the drawing saved the cairo context more often than it restored it";
  }
  return problem;
}

void Runner::NoteDrawing(const Control& control, Graphics& graphics, bool at) {
  std::string ovals;
  for (const GraphicsCall& call : graphics.calls()) {
    if (call.method != abi::names::kFillOval) continue;
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X ", call.foreColor);
    ovals += colour;
  }
  char foreColor[16];
  std::snprintf(foreColor, sizeof foreColor, "%06X", graphics.foreColor);
  Note(std::string(at ? "redrawAt " : "redraw ") + control.className() + ": ink " +
       std::to_string(graphics.CountInkPixels()) + ", strings " +
       std::to_string(graphics.CallsOf(abi::names::kDrawString).size()) + ", fore colour " + foreColor +
       (ovals.empty() ? "" : ", ovals " + ovals));
}

void Runner::Press(Control& control, const Op& op) {
  // One legacy menu at a time: no press while the closer acts on one.
  if (insideMenu_) return;
  // A handler can press again while this press is running. The outer plan and owner are kept and
  // put back, so that a menu opened later by the outer press gets its own.
  const int32_t outerPlan = menuPlan_;
  Control* outerOwner = menuOwner_;
  menuPlan_ = op.d;
  menuOwner_ = &control;
  // Only a press opens a legacy menu; the closer runs only meanwhile, so
  // that it keeps no other event loop busy.
  const bool outermost = menuSource_ == 0;
  if (outermost) menuSource_ = g_timeout_add(2, &Runner::MenuTick, this);
  if (op.kind == OpKind::KeyDown) {
    Note("keyDown " + std::to_string(op.a) + " -> " + std::to_string(control.KeyDown(op.a, op.b, op.c)));
  } else {
    const abi::ControlBounds bounds = control.bounds();
    const int32_t x = (op.variant & 1) ? bounds.left + op.a : op.a;
    const int32_t y = (op.variant & 1) ? bounds.top + op.b : op.b;
    Note("mouseDown -> " + std::to_string(control.MouseDown(x, y, op.c)));
  }
  if (outermost) {
    g_source_remove(menuSource_);
    menuSource_ = 0;
  }
  menuPlan_ = outerPlan;
  menuOwner_ = outerOwner;
}

void Runner::SetProperty(Control& control, const Op& op) {
  const auto& properties = control.cls().properties;
  if (properties.empty()) return;
  const PropertyInfo& property = properties[op.pick % properties.size()];
  switch (property.kind) {
    case ValueKind::Integer:
      control.SetInteger(property.name, op.a);
      break;
    case ValueKind::Boolean:
      control.SetBoolean(property.name, (op.a & 1) != 0);
      break;
    case ValueKind::Single: {
      float value;
      // Variants 240 to 255 take the operand's bits as a float, which reaches values outside the
      // table: 1 becomes the smallest positive float. memcpy copies the bits without converting
      // the number.
      if (op.variant >= 240) {
        std::memcpy(&value, &op.a, sizeof value);
      } else {
        value = FontSizes()[op.variant % FontSizes().size()];
      }
      control.SetSingle(property.name, value);
      break;
    }
    case ValueKind::String: {
      const size_t index = TextPick(op.variant);
      if (index == Texts().size()) {
        control.SetStringHandle(property.name, nullptr);
      } else {
        control.SetString(property.name, Texts()[index].bytes);
      }
      break;
    }
    case ValueKind::Object: {
      abi::HostObject value = nullptr;
      const bool none = IsNullPick(op.variant);
      if (property.type == "Picture") {
        Picture* picture = PoolPicture(op.variant);
        value = picture ? picture->handle() : nullptr;
      } else if (property.type == "MenuItem") {
        value = none ? nullptr : PoolMenu(MenuKind::MenuItem).handle();
      } else if (property.type == "DesktopMenuItem") {
        value = none ? nullptr : PoolMenu(MenuKind::DesktopMenuItem).handle();
      } else if (property.type == "ColorGroup") {
        value = none ? nullptr : PoolColorGroup(op.variant).handle();
      } else {
        // An object type the runner has no pool for is left unset.
        return;
      }
      control.SetObject(property.name, value);
      break;
    }
  }
}

void Runner::GetProperty(Control& control, const Op& op) {
  const auto& properties = control.cls().properties;
  if (properties.empty()) return;
  const PropertyInfo& property = properties[op.pick % properties.size()];
  // The getter is called whether or not a trace is kept, because errors it causes are what the op
  // looks for.
  std::string value;
  switch (property.kind) {
    case ValueKind::Integer: value = std::to_string(control.GetInteger(property.name)); break;
    case ValueKind::Boolean: {
      // The getter's whole result register is checked on the way.
      value = std::to_string(control.GetBooleanByte(property.name));
      break;
    }
    case ValueKind::Single: {
      std::ostringstream out;
      out << control.GetSingle(property.name);
      value = out.str();
      break;
    }
    case ValueKind::String: {
      HostRef ref = control.GetStringRef(property.name);
      value = ref ? DescribeText(ref.text()) : "null";
      break;
    }
    case ValueKind::Object: {
      HostRef ref = control.GetObject(property.name);
      HostItem* item = ref ? host_.FindItem(ref.get()) : nullptr;
      value = item ? ObjectKindName(item->kind()) + std::string(" ") + item->Describe() : "null";
      break;
    }
  }
  Note("get " + property.name + " -> " + value);
}

void Runner::CallMethod(Control& control, const Op& op, bool assign) {
  std::vector<const MethodInfo*> methods;
  for (const MethodInfo& method : control.cls().methods) {
    // Filtered before the pick, so that AssignMethod chooses among assignable methods only and a
    // class without any is left alone.
    if (!assign || method.assignFunction) methods.push_back(&method);
  }
  if (methods.empty()) return;
  const MethodInfo& method = *methods[op.pick % methods.size()];
  const Signature signature = ParseDeclaration(method.declaration);
  if (!signature.ok) return;
  std::vector<Arg> args;
  size_t integers = 0;
  const size_t textIndex = TextPick(op.variant);
  for (ParamKind kind : signature.params) {
    switch (kind) {
      case ParamKind::String:
        if (textIndex == Texts().size()) {
          args.emplace_back(static_cast<abi::HostString>(nullptr));
        } else {
          args.emplace_back(Texts()[textIndex].bytes);
        }
        break;
      case ParamKind::Object: {
        // The only object parameters are action notification receivers.
        if (IsNullPick(op.variant)) {
          args.emplace_back(nullptr);
        } else {
          args.emplace_back(PoolReceiver(op.variant).handle());
        }
        break;
      }
      case ParamKind::Boolean:
        args.emplace_back((op.a & 1) != 0);
        break;
      default: {
        // The first integer parameter gets op.a and the later ones op.b, so three of them receive
        // a, b, b.
        const int32_t value = integers++ == 0 ? op.a : op.b;
        args.emplace_back(static_cast<long long>(value));
        break;
      }
    }
  }
  if (assign) {
    // The assigned text is the one after that of the arguments, so the two can differ.
    const size_t assigned = TextPick((op.variant + 1u) % kNullPick);
    const Arg value = assigned == Texts().size() ? Arg(static_cast<abi::HostString>(nullptr))
                                                  : Arg(Texts()[assigned].bytes);
    control.Assign(method.declaration, std::move(args), value);
    Note("assign " + method.declaration);
  } else {
    Control::CallResult result = control.Call(method.declaration, std::move(args));
    Note("call " + method.declaration + (result.handle ? " -> " + DescribeText(result.text) : ""));
  }
}

// A nested op: what a handler, a receiver or a menu does inside a callback.
// `packedKind` chooses among the ops worth running there; `packedTarget`
// carries the target, pick, variant and a small operand.
Op Runner::NestedOp(int32_t packedKind, int32_t packedTarget) const {
  // Unpacks bits 0 to 7 as target, 8 to 15 as pick, 16 to 23 as variant and 24 to 28 as a small
  // operand less 2. For example 0x05030201 gives target 1, pick 2, variant 3 and a = 5 - 2 = 3.
  // Fields such as b overlap others, so they are not independent.
  constexpr OpKind kinds[] = {OpKind::SetProperty, OpKind::GetProperty, OpKind::CallMethod,
                              OpKind::MouseDown,   OpKind::MouseUp,     OpKind::Redraw,
                              OpKind::KeyDown,     OpKind::Destroy,     OpKind::SetEnabled,
                              OpKind::FocusLost,   OpKind::SetBounds,   OpKind::Idle};
  const auto bits = static_cast<uint32_t>(packedTarget);
  Op op;
  op.kind = kinds[static_cast<uint32_t>(packedKind) % (sizeof kinds / sizeof kinds[0])];
  op.pick = static_cast<uint8_t>(bits >> 8);
  op.variant = static_cast<uint8_t>((bits >> 16) | 1);  // mouse positions relative
  op.a = static_cast<int32_t>((bits >> 24) & 0x1F) - 2;
  op.b = static_cast<int32_t>((bits >> 4) & 0x0F);
  op.c = 0;
  // For MouseDown and KeyDown this is the menu plan again, so a nested press can act on a menu as
  // well.
  op.d = static_cast<int32_t>(bits);
  op.target = static_cast<uint8_t>(bits);
  // One bit of the pick chooses between the space and return keys.
  if (op.kind == OpKind::KeyDown) op.a = (bits & 0x100) ? 32 : 13;
  if (op.kind == OpKind::SetBounds) {
    op.a = 0;
    op.b = 0;
    // Keeps nested bounds small: height 0 to 39 and width 0 to 89, at the origin.
    op.c = static_cast<int32_t>(bits % 40);
    op.d = static_cast<int32_t>((bits >> 8) % 90);
  }
  return op;
}

void Runner::RunNested(Op op, Control* self) {
  if (self) {
    if (!self->alive()) return;
    // A Destroy of self is done directly after the permission check; other ops go through Execute,
    // which finds its control by slot.
    if (op.kind == OpKind::Destroy) {
      if (MayDestroyInCallback(*self)) Destroy(*self);
      return;
    }
    // Execute takes a slot and not a pointer, so self's present position replaces the packed
    // target.
    for (size_t i = 0; i < live_.size(); ++i) {
      if (live_[i] == self) op.target = static_cast<uint8_t>(i);
    }
  } else if (op.kind == OpKind::Destroy) {
    Control* target = Target(op.target);
    // Nothing runs between this look-up and the one in Execute, so the control allowed here is the
    // one destroyed there.
    if (!target || !MayDestroyInCallback(*target)) return;
  }
  Execute(op, depthNow_ + 1);
}

void Runner::HandleEvent(Control& control, const Op& op) {
  const auto& events = control.cls().events;
  if (events.empty()) return;
  const EventInfo& event = events[op.pick % events.size()];
  EventScript script;
  script.result = (op.variant & 1) != 0;
  // Half the Boolean answers carry bits above the low byte, which the
  // plug-in must ignore.
  if ((op.variant >> 5) & 1) script.rawResult = (script.result ? 0x101u : 0x100u) | 0xDEAD0000u;
  // Two in three handlers run an op; the others only answer. This, the answer and onSelf come from
  // different bits of one variant.
  const bool acts = (op.variant >> 1) % 3 != 0;
  const Op nested = NestedOp(op.b, op.c);
  const bool onSelf = (op.variant >> 3) % 2 == 0;
  // Captures this Runner, which is sound because each live control is destroyed before Run
  // returns. The control may have been destroyed by an earlier step of the same event, hence the
  // alive() test.
  script.onRaise = [this, nested, onSelf, acts](const RaisedEvent& raised) {
    Note("event " + raised.className + "." + raised.name + " from " + raised.eventClass);
    if (!acts || !raised.control || !raised.control->alive()) return;
    RunNested(nested, onSelf ? raised.control : nullptr);
  };
  control.Handle(event.name, std::move(script));
}

void Runner::ScriptReceiver(const Op& op) {
  Receiver& receiver = PoolReceiver(op.pick);
  const int mode = op.variant % 6;
  if (mode == 0) {
    receiver.OnPerform(nullptr);
    return;
  }
  const Op nested = NestedOp(op.b, op.c);
  Receiver* self = &receiver;
  const size_t other = static_cast<size_t>(op.a);
  receiver.OnPerform([this, mode, nested, self, other]() {
    // Looked up when the receiver is notified, not when it is scripted, so one script serves
    // whichever control performs the action.
    Control* caller = Caller();
    if (!caller || !caller->alive()) return;
    const char* add = "addActionNotificationReceiver(receiver As actionNotificationReceiver)";
    const char* remove = "removeActionNotificationReceiver(receiver As actionNotificationReceiver)";
    if (!caller->cls().FindMethod(add)) return;
    switch (mode) {
      // Modes 1 to 3 change the receiver list while the plug-in may be walking it: remove this
      // receiver, add another, remove another. Mode 4 runs a nested op, and the last one destroys
      // the control that is notifying.
      case 1: caller->Call(remove, {self->handle()}); break;
      case 2: caller->Call(add, {PoolReceiver(other).handle()}); break;
      case 3: caller->Call(remove, {PoolReceiver(other).handle()}); break;
      case 4: RunNested(nested, caller); break;
      default:
        if (MayDestroyInCallback(*caller)) Destroy(*caller);
        break;
    }
  });
}

void Runner::ScriptMenu(const Op& op) {
  Menu& menu = PoolMenu(op.pick % 2 == 0 ? MenuKind::MenuItem : MenuKind::DesktopMenuItem);
  const int mode = op.variant % 3;
  // The one extra choice stands for nothing chosen: with three items, 7 % 4 = 3 is past the last
  // and gives null.
  const size_t choice = static_cast<size_t>(op.a) % (menu.children().size() + 1);
  const Menu* chosen = choice < menu.children().size() ? menu.children()[choice] : nullptr;
  if (mode == 0) {
    menu.ChoosePopup(chosen);
    return;
  }
  const Op nested = NestedOp(op.b, op.c);
  const bool onCaller = mode == 1;
  // The op runs while the plug-in waits for the menu's answer, on the calling control in mode 1
  // and on the op's own target in mode 2.
  menu.ChoosePopupWith([this, nested, chosen, onCaller]() {
    RunNested(nested, onCaller ? Caller() : nullptr);
    return chosen;
  });
}

// ---- The legacy menu --------------------------------------------------------

gboolean Runner::MenuTick(gpointer self) {
  static_cast<Runner*>(self)->ActOnOpenMenu();
  // Keeps the timer going, since one press may open several menus; Press removes it.
  return G_SOURCE_CONTINUE;
}

void Runner::ActOnOpenMenu() {
  GtkMenu* menu = FindOpenMenu();
  if (!menu) {
    seenMenu_ = nullptr;
    return;
  }
  if (GTK_WIDGET(menu) == seenMenu_) {
    // Still open after the plan ran: close it.
    if (++menuTicks_ > 2) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    if (menuTicks_ > kMenuPatienceTicks) {
      host_.ReportError(ErrorKind::Usage, "menu", "a pop-up menu would not close");
    }
    return;
  }
  // Recorded before the plan runs, so that the plan is carried out once for each menu.
  seenMenu_ = GTK_WIDGET(menu);
  menuTicks_ = 0;
  const auto plan = static_cast<uint32_t>(menuPlan_);
  const std::vector<GtkWidget*> items = MenuItems(menu);
  // The remainder chooses the action and higher bits its details. A plan of 11 gives 11 % 5 = 1
  // and 11 >> 3 = 1, which activates the second item if there are at least two; 0 just closes the
  // menu.
  switch (plan % 5) {
    case 1:
    case 2:
      if (!items.empty()) {
        gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), items[(plan >> 3) % items.size()], TRUE);
      }
      break;
    case 3: {
      // Other host callbacks arrive while the menu is open.
      const Op nested = NestedOp(static_cast<int32_t>(plan >> 3), static_cast<int32_t>(plan >> 7));
      // Makes Press return at once, so the nested op cannot open a second menu over this one.
      insideMenu_ = true;
      RunNested(nested, nullptr);
      insideMenu_ = false;
      break;
    }
    case 4:
      if (menuOwner_ && menuOwner_->alive() && MayDestroyInCallback(*menuOwner_)) Destroy(*menuOwner_);
      break;
    default:
      break;
  }
  // The plan may have closed or destroyed the menu, so it is looked up again and its address
  // compared before it is used.
  if (GtkMenu* still = FindOpenMenu(); still == menu) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
}

// ---- Checks -----------------------------------------------------------------

void Runner::Fail(size_t opIndex, const std::string& problem) {
  // The first failure is the one reported; errors found later, clean-up included, do not replace
  // it.
  if (!outcome_.passed) return;
  outcome_.passed = false;
  outcome_.failingOp = opIndex;
  outcome_.problem = problem;
}

void Runner::Check(size_t opIndex, const std::string& opText) {
  const auto& errors = host_.errors();
  // Goes on from where the last check stopped, so an error is charged to the op after which it
  // first appeared. Tolerated kinds are collected in the outcome without failing the run.
  for (; errorsSeen_ < errors.size(); ++errorsSeen_) {
    const HostError& error = errors[errorsSeen_];
    if (options_.tolerated.count(error.kind)) {
      outcome_.toleratedErrors.push_back(error);
      continue;
    }
    Fail(opIndex, "op " + std::to_string(opIndex) + " (" + opText + "): " + Describe(error));
  }
  const GLibMessages& messages = Messages();
  if (messages.criticals > criticalsSeen_) {
    criticalsSeen_ = messages.criticals;
    if (options_.failOnGLibCriticals) {
      Fail(opIndex, "op " + std::to_string(opIndex) + " (" + opText + "): GLib critical: " +
                        messages.firstCritical);
    }
  }
}

void Runner::FinishAndCheckHolds() {
  // One past the last op, so a failingOp equal to the number of ops means that the clean-up
  // failed.
  const size_t last = sequence_.ops.size();
  while (!live_.empty()) Destroy(*live_.back());
  host_.PumpEvents();
  Check(last, "destroy every instance");
  // Only meaningful after each control is gone and pending events have run; before that, holds of
  // living controls would look like leaks.
  host_.FinalCheck();
  Check(last, "final check of holds");
}

SequenceOutcome Runner::Run() {
  WatchGLibMessages();
  // The record is shared by the whole process, so criticals of an earlier run must not count
  // against this one.
  Messages().criticals = 0;
  Messages().firstCritical.clear();
  host_.ClearErrors();
  errorsSeen_ = 0;
  // A copy, because SetScreen changes the host's options; it is written back at the end so that
  // the host can serve another sequence.
  const HostOptions saved = host_.options();
  initialHandle_ = saved.graphicsHandle;
  for (size_t i = 0; i < sequence_.ops.size() && outcome_.passed; ++i) {
    Execute(sequence_.ops[i], 0);
    ++outcome_.opsRun;
    Check(i, FormatOp(sequence_.ops[i]));
  }
  // Also done after a failure, so the host is left without controls of this run.
  FinishAndCheckHolds();
  // The pool objects outlive this run inside the host: drop what calls back.
  for (auto& [index, receiver] : receivers_) receiver->OnPerform(nullptr);
  // A menu script captures this Runner too, and would be called after its end if a later run
  // opened the menu.
  for (auto& [kind, menu] : menus_) menu->ChoosePopup(nullptr);
  host_.options() = saved;
  return outcome_;
}

}  // namespace

SequenceOutcome RunSequence(Host& host, const Sequence& sequence, const RunOptions& options) {
  Runner runner(host, sequence, options);
  return runner.Run();
}

// ---------------------------------------------------------------------------
// Shrinking: ddmin over the ops, then single-op removal until nothing goes.

Sequence ShrinkSequence(const Sequence& sequence, const std::function<bool(const Sequence&)>& fails,
                        size_t maxTries) {
  // This only changes when a candidate has failed, so the result is the input or a shorter
  // sequence seen to fail. The classes are left as they are, since only ops are removed.
  Sequence best = sequence;
  size_t tries = 0;
  auto attempt = [&](const Sequence& candidate) {
    // Once the tries are used up, a candidate counts as not failing without being run, which ends
    // the search with the best so far.
    if (tries >= maxTries) return false;
    ++tries;
    return fails(candidate);
  };
  size_t chunks = 2;
  while (best.ops.size() >= 2 && tries < maxTries) {
    const size_t size = best.ops.size();
    // Rounded up, so the chunks cover the whole sequence: 10 ops in 4 chunks gives 3, starting at
    // 0, 3, 6 and 9, the last one short.
    const size_t chunk = (size + chunks - 1) / chunks;
    bool reduced = false;
    for (size_t start = 0; start < size && !reduced; start += chunk) {
      Sequence candidate = best;
      candidate.ops.erase(candidate.ops.begin() + static_cast<std::ptrdiff_t>(start),
                          candidate.ops.begin() + static_cast<std::ptrdiff_t>(std::min(size, start + chunk)));
      // An empty sequence is never tried, so at least one op remains if the input had any.
      if (!candidate.ops.empty() && attempt(candidate)) {
        best = std::move(candidate);
        // One chunk is gone, so one fewer keeps the chunks about the same size for the next round.
        chunks = std::max<size_t>(chunks - 1, 2);
        reduced = true;
      }
    }
    if (!reduced) {
      // Each op was left out singly and none could go, so no smaller step remains. Otherwise the
      // chunks are halved, down to single ops.
      if (chunk == 1) break;
      chunks = std::min(size, chunks * 2);
    }
  }
  return best;
}

}  // namespace workbench::validate
