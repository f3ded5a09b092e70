// The host-contract cases and what they share: placing a control, running
// a check for every class and charging what it found to the class.
#include "validator/Contract.h"

#include "validator/Validate.h"

namespace workbench::validate {

namespace contract {

// Each side falls back by itself: a class with default width 0 and height 30, placed at top 10 and
// left 20, gets bottom 40 and right 60. The sums are made in int and then narrowed to the 16-bit
// fields, which go in the order top, left, bottom, right.
abi::ControlBounds PlaceOf(const ClassInfo& cls, int top, int left) {
  const int width = cls.defaultWidth ? static_cast<int>(cls.defaultWidth) : 40;
  const int height = cls.defaultHeight ? static_cast<int>(cls.defaultHeight) : 24;
  return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
          static_cast<int16_t>(left + width)};
}

// The handlers go on after Create returns, so an event raised while the control is being created
// does not reach `script`. The caller ends the control with Host::Destroy, as the checks do.
Control& Place(Host& host, const ClassInfo& cls, const abi::ControlBounds& bounds, EventScript script) {
  Control& control = host.Create(cls.name, bounds);
  for (const EventInfo& event : cls.events) control.Handle(event.name, script);
  return control;
}

void RunForEveryClass(Host& host, CaseReporter& reporter, ClassContractCheck check) {
  for (const ClassInfo& cls : host.registry().classes()) {
    reporter.Progress("contract check of " + cls.name);
    // The length of the error log marks where this class starts, so that the errors taken after
    // its check are the ones added since.
    const size_t before = host.errors().size();
    Problems problems;
    check(host, cls, problems);
    for (const std::string& problem : problems) {
      reporter.Fail(cls.name + ": " + problem, {ProblemFault(problem), cls.name, {}});
    }
    for (const HostError& error : host.errors().TakeFrom(before)) {
      // An error that names no culprit is charged to the class under check; one that names its
      // culprit keeps it, even where that differs from the class.
      reporter.Fail(cls.name + ": " + Describe(error), {FaultOf(error), error.culprit.empty() ? cls.name : error.culprit, {}});
    }
  }
  // Runs once, after the last class, so its errors cannot be tied to the class being checked:
  // these failures carry the error's own culprit, which may be empty, and no class name in front.
  host.FinalCheck();
  for (const HostError& error : host.errors().TakeFrom(0)) {
    reporter.Fail(Describe(error), {FaultOf(error), error.culprit, {}});
  }
}

}  // namespace contract

namespace {

struct ContractRow {
  const char* id;
  const char* name;
  const char* asserts;
  contract::ClassContractCheck check;
};

const ContractRow kContractRows[] = {
    {"ink-inside-bounds", "ink stays on the control's rectangle",
     "redraw and redrawAt at origin (0, 0), each into a context clipped to the control's rectangle inside a "
     "larger surface, put no ink outside it, fresh, hovered, pressed, focused and disabled",
     &contract::InkStaysOnTheControl},
    {"redrawat-origin", "redrawAt at an origin other than (0, 0)",
     "redrawAt into a Graphics at origin (5, 3) draws what it draws at origin (0, 0), moved by minus the origin "
     "(the control lands at its bounds minus the origin)",
     &contract::RedrawAtLandsAtTheBoundsMinusTheOrigin},
    {"boolean-low-byte", "handlers' Boolean answers with bits above the low byte",
     "answers of Boolean event handlers with junk above their low 8 bits change nothing the plug-in does "
     "against the same answers given clean",
     &contract::BooleanAnswersCountByTheirLowByte},
    {"wide-event-arguments", "event arguments that need 64 bits",
     "events raised while the pointer is above and left of the control (negative positions) carry their "
     "Integer arguments in full 64 bits, and every handle argument is one the host knows",
     &contract::EventArgumentsArriveInFull},
    {"object-after-give-back", "objects the program lets go of at once",
     "an object property set to a temporary (the host's hold ends after the setter) is never used after the "
     "plug-in's own holds on it ended",
     &contract::NoObjectUsedAfterItsHoldsEnd},
};

}  // namespace

std::vector<TableCase> ContractCases() {
  std::vector<TableCase> rows;
  for (const ContractRow& row : kContractRows) {
    // The lambda holds its own copy of the function pointer, so the case does not depend on this
    // loop's variables when it runs later.
    const contract::ClassContractCheck check = row.check;
    rows.push_back({"contract", row.id, row.name, row.asserts, {},
                    [check](Host& host, CaseReporter& reporter) { contract::RunForEveryClass(host, reporter, check); }});
  }
  return rows;
}

}  // namespace workbench::validate
