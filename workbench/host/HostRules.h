// The rules a host might follow where the plug-in's side leaves the host's
// open, each a set of HostOptions applied to every class alike: where the
// control's widget lies and how its Graphics is framed, where picture
// rectangles are taken, what "REALGetControlHandle" and
// "REALGetControlGraphics" answer, and when mouseDrag is sent. The first
// is the workbench's own model; `vantrel gallery --host-rule NAME` and the
// host-rule table of docs/host-model.md draw each.
#pragma once

#include <span>
#include <string_view>

#include "host/Host.h"

namespace workbench {

struct HostRule {
  const char* name;         // "parent-frame"
  const char* description;  // one line, for the table and --help
  void (*apply)(HostOptions& options);
};

// The default rule first, then the alternatives.
std::span<const HostRule> HostRules();
// The rule of that name, or null.
const HostRule* FindHostRule(std::string_view name);

}  // namespace workbench
