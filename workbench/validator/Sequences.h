// What the validator's cases share: a fresh host for each case, lookups in a
// class's tables, sequences built by hand, and reading the trace a traced
// run recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"
#include "traits/ClassTraits.h"
#include "validator/Operands.h"
#include "validator/ValidateRandom.h"
#include "validator/ValidateRunner.h"

namespace workbench::validate {

std::string Hex(uint64_t value);

// A fresh host with the plug-in loaded; the previous one must be gone first,
// since the newest Host is the one the resolver serves.
std::unique_ptr<Host> FreshHost(std::unique_ptr<Host>& host, const std::string& path,
                                const std::function<void(HostOptions&)>& configure = {});
// Initialises GTK in this process, or fails the case saying why.
bool StartGtk(CaseReporter& reporter);

// What the workbench knows of the class beyond its records.
inline const ClassTraits& Traits(const ClassInfo& cls) { return TraitsOf(cls.name); }
// -1 when the class has no such property or method.
int PropertyIndex(const ClassInfo& cls, const std::string& name);
int MethodIndex(const ClassInfo& cls, const std::string& declaration, bool assign);
// The other generation of a class: same behaviour table, other flag.
const ClassInfo* Twin(const Host& host, const ClassInfo& cls);

// ---------------------------------------------------------------------------
// Building sequences by hand

// Ops on the one instance of one class, appended in order. Properties and
// methods are named; a name the class lacks adds nothing.
class Script {
 public:
  explicit Script(const std::string& className) { sequence_.classes = {className}; }
  Script& Add(OpKind kind, int pick = 0, int variant = 0, int32_t a = 0, int32_t b = 0, int32_t c = 0,
              int32_t d = 0);
  // A press at a point relative to the control; `menuPlan` tells the menu
  // closer what to do with a legacy menu that opens (0 dismisses it).
  Script& Click(int32_t x, int32_t y, LegacyMenuPlan menuPlan = LegacyMenuPlan::Dismiss());
  Script& Set(const ClassInfo& cls, const std::string& property, int variant, int32_t a = 0);
  Script& Get(const ClassInfo& cls, const std::string& property);
  Script& Call(const ClassInfo& cls, const std::string& declaration, int variant, int32_t a = 0, int32_t b = 0);
  Script& Assign(const ClassInfo& cls, const std::string& declaration, int variant, int32_t a = 0);
  Script& DrawBothWays();
  const Sequence& sequence() const { return sequence_; }

 private:
  Sequence sequence_;
};

// The variant that sets a property to a plain, valid value.
int PlainVariant(const PropertyInfo& property);

// ---------------------------------------------------------------------------
// Reading traces

// The trace lines that start with `prefix`.
std::vector<std::string> Lines(const SequenceOutcome& outcome, const std::string& prefix);
// The records of one kind, in order.
std::vector<TraceRecord> RecordsOf(const SequenceOutcome& outcome, TraceKind kind);
// The records of both drawing slots, in order.
std::vector<TraceRecord> Drawings(const SequenceOutcome& outcome);
// The ovals drawn through the Graphics just before the first idle call and
// after each idle call: how a class that steps at idle stepped.
using OvalColours = std::vector<uint32_t>;
std::vector<OvalColours> Ovals(const SequenceOutcome& outcome);
size_t Distinct(std::vector<OvalColours> values);

}  // namespace workbench::validate
