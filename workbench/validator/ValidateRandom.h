// Random sequences of host calls against a loaded plug-in.
//
// A Sequence is a list of Ops. Each Op names what the host does next (create
// or destroy an instance, move it, call a behaviour slot, read or write a
// property, call a method, script an event handler, ...) with a few raw
// operands that the runner interprets robustly: instance slots and table
// picks are taken modulo what exists at that moment, so any sub-sequence of a
// sequence is again a valid sequence. That is what lets a failure shrink to
// the shortest sequence that still reproduces it, and what lets a fuzzer feed
// arbitrary bytes.
//
// The generator is seeded and portable: the same seed gives the same sequence
// on every architecture (no std:: distributions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/Ledger.h"

namespace workbench {
class Host;
}

namespace workbench::validate {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  uint32_t Below(uint32_t bound);              // [0, bound), 0 for bound 0
  int32_t Between(int32_t low, int32_t high);  // [low, high]
  bool Percent(uint32_t percent);

 private:
  uint64_t state_;
};

// Mixes values into a seed (for per-class and per-sequence seeds).
uint64_t MixSeed(uint64_t seed, uint64_t value);
uint64_t MixSeed(uint64_t seed, const std::string& text);

enum class OpKind : uint8_t {
  Create,
  Destroy,
  SetBounds,
  SetEnabled,
  SetVisible,
  SetTabPanelVisible,
  SetScreen,
  Redraw,
  RedrawAt,
  MouseDown,
  MouseDrag,
  MouseUp,
  MouseMove,
  MouseEnter,
  MouseExit,
  FocusGained,
  FocusLost,
  KeyDown,
  Idle,
  QuietSlot,  // slots 9, 10, 13, 14, 15, 19
  ActionRequested,
  NativeHandle,
  AcceptsFocus,
  SetProperty,
  GetProperty,
  CallMethod,
  AssignMethod,
  HandleEvent,
  UnhandleEvent,
  ScriptReceiver,
  ScriptMenu,
  Count,
};

const char* OpKindName(OpKind kind);
std::optional<OpKind> OpKindFromName(const std::string& name);

struct Op {
  OpKind kind = OpKind::Create;
  uint8_t target = 0;   // instance slot, modulo the live instances
  uint8_t pick = 0;     // property, method, event, receiver ... index
  uint8_t variant = 0;  // how to read the operands (validator/Operands.h decodes them)
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  int32_t d = 0;

  bool operator==(const Op&) const = default;
};

// Operand conventions a caller building sequences by hand needs: a variant
// of kNullPick or more passes null for a string, object or receiver; a
// Redraw or RedrawAt whose `c` is kNullGraphics passes a null Graphics.
inline constexpr uint8_t kNullPick = 250;
inline constexpr bool IsNullPick(uint32_t variant) { return variant >= kNullPick; }
inline constexpr int32_t kNullGraphics = 1;

struct Sequence {
  std::vector<std::string> classes;  // what Create picks from (a modulo size)
  std::vector<Op> ops;
};

// One line per op, and back. The text form is what a failure prints.
std::string FormatOp(const Op& op);
std::string FormatSequence(const Sequence& sequence);
// The same with each op named as the run that gave `names` saw it, in the
// catalogue's words, its raw form in braces after the name: a reader sees
// "set Tally.Caption \"Ab\"", the parser reads what is in braces.
std::string FormatSequence(const Sequence& sequence, const std::vector<std::string>& names);
std::optional<Sequence> ParseSequence(const std::string& text, std::string* error);

// Bytes, for the fuzzer: the first byte picks the classes, then every
// kEncodedOpSize bytes are one op. Any input decodes to some sequence.
inline constexpr size_t kEncodedOpSize = 20;
Sequence DecodeSequence(const uint8_t* data, size_t size,
                        const std::vector<std::string>& allClasses);
std::vector<uint8_t> EncodeSequence(const Sequence& sequence,
                                    const std::vector<std::string>& allClasses);

// The texts, font sizes and pictures that operands pick from (also the
// bad-input table's rows).
struct TextValue {
  const char* name;
  std::string bytes;
};
const std::vector<TextValue>& Texts();
size_t HugeTextIndex();  // the 1 MiB text, which random sequences avoid
const std::vector<float>& FontSizes();
struct PictureSize {
  int width;
  int height;
};
const std::vector<PictureSize>& PictureSizes();
// A text as traces show it: quoted and escaped, or its length and hash.
std::string DescribeText(const std::string& text);

struct GeneratorOptions {
  size_t length = 150;       // ops per sequence
  size_t maxInstances = 4;   // live at once
  // Handlers, receivers and the menu closer may destroy the instance that
  // is calling them. Off: only the classes whose traits say they end
  // safely inside their callbacks (endsInsideItsCallbacks).
  bool destroyAnyInCallbacks = false;
  bool hugeTexts = false;    // include the 1 MiB text
};

// A sequence that mostly drives `mainClass`, with now and then an instance
// of another class of `allClasses` for handlers to act on.
Sequence GenerateSequence(uint64_t seed, const std::string& mainClass,
                          const std::vector<std::string>& allClasses,
                          const GeneratorOptions& options);

struct RunOptions {
  // Host error kinds that do not fail the run (broken-host scenarios, where
  // a missing unlock makes a leak inevitable).
  std::set<ErrorKind> tolerated{};
  bool checkCairoState = true;
  bool failOnGLibCriticals = true;
  bool destroyAnyInCallbacks = false;
  // Record what getters and slots answered in SequenceOutcome::trace.
  bool trace = false;
  // Name each op in SequenceOutcome::opNames, for a reproducer.
  bool nameOps = false;
  size_t maxInstances = 6;
};

// What a traced run recorded of one op, as fields a check reads; the text
// form (TraceText) is what a replay prints. A check that needs a record
// fails when the record is missing, so a run that never wrote it cannot
// pass by silence.
enum class TraceKind : uint8_t {
  Create,
  Enabled,       // number: the raw value the host answers for the enabled state
  Get,           // name: the property; value: what the getter answered
  Call,          // name: the declaration; value: a String result, else empty
  Assign,        // name: the declaration
  Event,         // name: "CLASS.EVENT"; eventClass: the table's class
  MouseDown,     // number: the slot's answer
  KeyDown,       // number: the slot's answer; key: the key
  AcceptsFocus,  // number: the slot's answer
  Idle,
  Slot15,
  Redraw,        // ink, strings, foreColor, ovals: what the drawing left
  RedrawAt,
  Destroy,       // invalidates, refreshes, trueArguments: the redraw requests
};

struct TraceRecord {
  TraceKind kind = TraceKind::Create;
  std::string className{};  // the instance's class
  std::string name{};
  std::string value{};
  std::string eventClass{};
  int64_t number = 0;
  int32_t key = 0;
  int ink = 0;
  size_t strings = 0;
  uint32_t foreColor = 0;
  std::vector<uint32_t> ovals{};  // the colour of each FillOval, in order
  int invalidates = 0;
  int refreshes = 0;
  int trueArguments = 0;
};

// The ForeColor a traced drawing's Graphics starts with: a drawing that
// restores the colour it found leaves this in `foreColor`.
inline constexpr uint32_t kTraceMarkerColor = 0x123456;

// A record as a replay prints it ("get Caption -> \"OK\"", "slot 15").
std::string TraceText(const TraceRecord& record);

struct SequenceOutcome {
  bool passed = true;
  std::string problem{};          // the first broken invariant
  // The same in words that every sighting of one fault shares ("leaks a
  // Picture hold"), and the class charged with it (empty: none).
  std::string fault{};
  std::string culprit{};
  size_t failingOp = SIZE_MAX;    // index of the op it broke in
  size_t opsRun = 0;
  std::map<std::string, size_t> opsPerClass{};
  std::vector<HostError> toleratedErrors{};
  std::vector<TraceRecord> records{};  // with RunOptions::trace
  std::vector<std::string> trace{};    // the same records as text
  std::vector<std::string> opNames{};  // with RunOptions::nameOps: each op run, named
};

// Runs the sequence on a loaded host. Every instance it made is destroyed at
// the end, and the host's final check must then find no hold left.
SequenceOutcome RunSequence(Host& host, const Sequence& sequence, const RunOptions& options = {});

// What a host error is, without the details that differ between sightings
// of one fault (serial numbers, sizes, ops).
std::string FaultOf(const HostError& error);

// The shortest sub-sequence (by removing ops) for which `fails` still holds;
// at most `maxTries` calls of `fails`.
Sequence ShrinkSequence(const Sequence& sequence,
                        const std::function<bool(const Sequence&)>& fails, size_t maxTries);

}  // namespace workbench::validate
