/*
 * Supplies the validator's cases with a loaded host, finds entries in a class's tables, builds op
 * sequences and picks facts out of recorded runs. A case gets its host from FreshHost, chains
 * Script calls into a Sequence, has it run elsewhere, and passes the outcome to the reading
 * functions. Name lookups answer with an index or -1, and Script turns -1 into no op at all. The
 * trace readers copy what they select and leave the outcome as it was.
 */
#include "validator/Sequences.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace workbench::validate {

std::string Hex(uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, value);
  return buffer;
}

// The old host is destroyed through the reference, but the new one is only returned, so the caller
// has to store it. After a failed load the caller has neither: `host` is already empty and the
// result is null.
std::unique_ptr<Host> FreshHost(std::unique_ptr<Host>& host, const std::string& path,
                                const std::function<void(HostOptions&)>& configure) {
  host.reset();
  HostOptions options;
  if (configure) configure(options);
  auto made = std::make_unique<Host>(std::move(options));
  if (!made->Load(path)) return nullptr;
  return made;
}

bool StartGtk(CaseReporter& reporter) {
  std::string message;
  if (EnsureGtk(&message)) return true;
  reporter.Fail("GTK could not be initialised (" + message +
                "); run under xvfb-run with NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory");
  return false;
}

int PropertyIndex(const ClassInfo& cls, const std::string& name) {
  for (size_t i = 0; i < cls.properties.size(); ++i) {
    if (cls.properties[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// With `assign`, methods without an assignFunction are passed over without being counted, so the
// index is a place among the assignable methods. If A is not assignable but B and C are, C is 1
// with `assign` and 2 without.
int MethodIndex(const ClassInfo& cls, const std::string& declaration, bool assign) {
  int index = 0;
  for (const MethodInfo& method : cls.methods) {
    if (assign && !method.assignFunction) continue;
    if (method.declaration == declaration) return index;
    ++index;
  }
  return -1;
}

// The address comparison keeps a class from matching itself; of several candidates the first
// registered wins.
const ClassInfo* Twin(const Host& host, const ClassInfo& cls) {
  for (const ClassInfo& other : host.registry().classes()) {
    if (&other != &cls && other.behaviourTable == cls.behaviourTable && other.IsDesktop() != cls.IsDesktop()) {
      return &other;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Building sequences by hand

Script& Script::Add(OpKind kind, int pick, int variant, int32_t a, int32_t b, int32_t c, int32_t d) {
  // Pick and variant are narrowed to one byte, so callers must keep them within 0 to 255.
  Op op;
  op.kind = kind;
  op.pick = static_cast<uint8_t>(pick);
  op.variant = static_cast<uint8_t>(variant);
  op.a = a;
  op.b = b;
  op.c = c;
  op.d = d;
  sequence_.ops.push_back(op);
  return *this;
}

Script& Script::Click(int32_t x, int32_t y, LegacyMenuPlan menuPlan) {
  Add(OpKind::MouseDown, 0, PointerOperands::kRelative, x, y, 0, menuPlan.raw());
  return Add(OpKind::MouseUp, 0, PointerOperands::kRelative, x, y);
}

// Unknown names leave the script unchanged, as in Get, Call and Assign, so a script made only of
// such names keeps an empty op list.
Script& Script::Set(const ClassInfo& cls, const std::string& property, int variant, int32_t a) {
  const int index = PropertyIndex(cls, property);
  return index < 0 ? *this : Add(OpKind::SetProperty, index, variant, a);
}

Script& Script::Get(const ClassInfo& cls, const std::string& property) {
  const int index = PropertyIndex(cls, property);
  return index < 0 ? *this : Add(OpKind::GetProperty, index);
}

Script& Script::Call(const ClassInfo& cls, const std::string& declaration, int variant, int32_t a, int32_t b) {
  const int index = MethodIndex(cls, declaration, false);
  return index < 0 ? *this : Add(OpKind::CallMethod, index, variant, a, b);
}

Script& Script::Assign(const ClassInfo& cls, const std::string& declaration, int variant, int32_t a) {
  const int index = MethodIndex(cls, declaration, true);
  return index < 0 ? *this : Add(OpKind::AssignMethod, index, variant, a);
}

// The second RedrawAt has operands 5 and 3, so a drawing that ignores them differs from the first.
// Operand c stays 0, not kNullGraphics, so the Graphics passed is not null.
Script& Script::DrawBothWays() {
  Add(OpKind::Redraw);
  Add(OpKind::RedrawAt);
  return Add(OpKind::RedrawAt, 0, 0, 5, 3);
}

int PlainVariant(const PropertyInfo& property) {
  switch (property.kind) {
    case ValueKind::Single:
    case ValueKind::Double: return 1;  // 12.0
    default: return 0;                 // "OK", the first picture, menu, colour group
  }
}

// ---------------------------------------------------------------------------
// Reading traces

std::vector<std::string> Lines(const SequenceOutcome& outcome, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : outcome.trace) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

std::vector<TraceRecord> RecordsOf(const SequenceOutcome& outcome, TraceKind kind) {
  std::vector<TraceRecord> records;
  for (const TraceRecord& record : outcome.records) {
    if (record.kind == kind) records.push_back(record);
  }
  return records;
}

// One pass over both kinds keeps their interleaving, which joining two RecordsOf results would
// lose.
std::vector<TraceRecord> Drawings(const SequenceOutcome& outcome) {
  std::vector<TraceRecord> records;
  for (const TraceRecord& record : outcome.records) {
    if (record.kind == TraceKind::Redraw || record.kind == TraceKind::RedrawAt) records.push_back(record);
  }
  return records;
}

// Keeps the last Redraw with ovals before the first Idle, then the first such Redraw after each
// Idle; RedrawAt is ignored. Redraws A, B, Idle, C, D, Idle, Idle, E give B, C, E: D has no Idle
// of its own, and the second Idle has no drawing.
std::vector<OvalColours> Ovals(const SequenceOutcome& outcome) {
  std::vector<OvalColours> ovals;
  OvalColours before;
  bool idled = false;
  bool afterIdle = false;
  for (const TraceRecord& record : outcome.records) {
    if (record.kind == TraceKind::Idle) {
      if (!idled && !before.empty()) ovals.push_back(before);
      idled = afterIdle = true;
      continue;
    }
    if (record.kind != TraceKind::Redraw || record.ovals.empty()) continue;
    if (!idled) before = record.ovals;
    if (afterIdle) ovals.push_back(record.ovals);
    afterIdle = false;
  }
  return ovals;
}

// Takes a copy because it sorts, and std::unique drops only neighbouring equals. Values {1}, {2},
// {1} count as 2.
size_t Distinct(std::vector<OvalColours> values) {
  std::sort(values.begin(), values.end());
  return static_cast<size_t>(std::unique(values.begin(), values.end()) - values.begin());
}

}  // namespace workbench::validate
