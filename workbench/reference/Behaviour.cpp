// What each class does for a program, measured on fresh instances through
// the behaviour slots the way the host loop calls them: which events a
// press, a held press, a release and the keys raise and with what, what
// the slots answer the host, and which BevelStyle values draw alike.
//
// The host loop (docs/host-model.md) sends mouseDrag and mouseUp only after
// a mouseDown that answered true; the measurements follow that rule, so a
// class whose mouseDown answers what the program's MouseDown answered shows
// MouseDrag and MouseUp only after a MouseDown answered True.

#include <chrono>
#include <thread>

#include "desktop/Surfaces.h"
#include "gallery/Gallery.h"
#include "reference/Reference.h"

namespace workbench::reference {
namespace {

struct Point {
  int32_t x;
  int32_t y;
};

// An event as a page shows it: its name and its integer arguments.
std::string EventText(const RaisedEvent& event) {
  std::string text = "`" + event.name;
  if (!event.args.empty()) {
    text += "(";
    for (size_t i = 0; i < event.args.size(); ++i) {
      text += (i ? ", " : "") + std::to_string(event.args[i].integer);
    }
    text += ")";
  }
  return text + "`";
}

std::string EventsText(const std::vector<RaisedEvent>& events) {
  if (events.empty()) return "no event";
  std::string text;
  for (size_t i = 0; i < events.size(); ++i) text += (i ? ", " : "") + EventText(events[i]);
  return text;
}

bool HasEvent(const ClassInfo& info, const std::string& name) { return info.FindEvent(name) != nullptr; }

// A fresh instance at its default size whose every event has a handler;
// MouseDown answers `mouseDownAnswer`.
Control& Fresh(Host& host, const ClassInfo& info, bool mouseDownAnswer) {
  Control& control = host.Create(info.name);
  for (const EventInfo& event : info.events) {
    EventScript script;
    script.result = event.name == "MouseDown" && mouseDownAnswer;
    control.Handle(event.name, script);
  }
  return control;
}

Point Centre(const Control& control) {
  const abi::ControlBounds b = control.bounds();
  // The up/down arrows' halves split at 12 pixels from the top; a point a
  // quarter down lies in the upper half of every class.
  return {static_cast<int32_t>((b.left + b.right) / 2), static_cast<int32_t>(b.top + (b.bottom - b.top) / 4)};
}

// Press, move a pixel, release, as the host loop does it: the drag and the
// release only when mouseDown answered true.
bool ClickOnce(Control& control) {
  const Point p = Centre(control);
  const bool taken = control.MouseDown(p.x, p.y);
  if (taken) {
    control.MouseDrag(p.x + 1, p.y);
    control.MouseUp(p.x + 1, p.y);
  }
  return taken;
}

std::string ValueText(Control& control) { return control.GetBoolean("Value") ? "True" : "False"; }

std::string Click(Host& host, const ClassInfo& info, bool answer, bool enabled) {
  Control& control = Fresh(host, info, answer);
  if (!enabled) control.SetEnabled(false);
  const bool hasValue = info.FindProperty("Value") != nullptr;
  const std::string before = hasValue ? ValueText(control) : "";
  host.logs().ClearEvents();
  const bool taken = ClickOnce(control);
  std::string events = EventsText(host.logs().events());
  if (hasValue && ValueText(control) != before) events += "; `Value` turns " + ValueText(control);
  if (hasValue && ValueText(control) == before) events += "; `Value` stays " + before;
  host.Destroy(control);
  return events + (taken ? "; mouseDown answers the host True, so the drag and the release follow"
                         : "; mouseDown answers the host False, so the host sends no drag and no release");
}

void DescribeMouse(Host& host, const ClassInfo& info, std::vector<std::string>& lines) {
  if (!HasEvent(info, "MouseDown")) {
    lines.push_back("A click (press, a pixel's drag, release inside): " + Click(host, info, false, true) + ".");
  } else {
    lines.push_back("A click whose `MouseDown` answers False: " + Click(host, info, false, true) + ".");
    lines.push_back("A click whose `MouseDown` answers True: " + Click(host, info, true, true) + ".");
  }
  lines.push_back("A click while disabled: " + Click(host, info, true, false) + ".");
}

// The plug-in's tick clock is the system's monotonic clock, 60 ticks a
// second: a held press is measured in real time, at points chosen with
// room to spare, so that the page reads the same on a busy machine.
void WaitUntilTick(std::chrono::steady_clock::time_point start, int tick) {
  std::this_thread::sleep_until(start + std::chrono::microseconds(tick * 1000000 / 60));
}

// Holding a press that raised an event of its own (not MouseDown) while the
// host keeps sending drags on the same point: whether and when that event
// comes again.
void DescribeHold(Host& host, const ClassInfo& info, std::vector<std::string>& lines) {
  Control& control = Fresh(host, info, true);
  const Point p = Centre(control);
  host.logs().ClearEvents();
  const bool taken = control.MouseDown(p.x, p.y);
  // Counted from the press's end, so that a slow press (under an emulator)
  // only makes the waits longer than they read.
  const auto start = std::chrono::steady_clock::now();
  const std::vector<RaisedEvent> pressed = host.logs().events();
  if (!taken || pressed.empty() || pressed.front().name == "MouseDown") {
    if (taken) control.MouseUp(p.x, p.y);
    host.Destroy(control);
    return;
  }
  const std::string event = EventText(pressed.front());
  auto repeatsOnDrag = [&] {
    const size_t before = host.logs().events().size();
    control.MouseDrag(p.x, p.y);
    return host.logs().events().size() > before;
  };
  WaitUntilTick(start, 8);
  const bool early = repeatsOnDrag();
  WaitUntilTick(start, 20);
  const bool later = repeatsOnDrag();
  const bool sameTick = repeatsOnDrag();
  WaitUntilTick(start, 24);
  const bool apart = repeatsOnDrag();
  WaitUntilTick(start, 28);
  const size_t beforeOutside = host.logs().events().size();
  control.MouseDrag(control.bounds().right + 5, p.y);
  const bool outside = host.logs().events().size() > beforeOutside;
  host.logs().ClearEvents();
  control.MouseUp(p.x, p.y);
  const std::string release = EventsText(host.logs().events());
  host.Destroy(control);
  if (!early && !later && !apart) {
    lines.push_back("Holding the press does not repeat " + event + ".");
    return;
  }
  lines.push_back("Holding the press repeats " + event + " on the drags the host keeps sending (60 ticks make a "
                  "second): " + std::string(early ? "already" : "not") + " on a drag 8 ticks after the press, " +
                  (later ? "but" : "and not") + " on one 20 ticks after it; " +
                  (sameTick ? "again" : "not again") + " on a second drag within the same tick, " +
                  (apart ? "and again" : "and not") + " on a drag 4 ticks later; " + (outside ? "also" : "not") +
                  " on a drag outside the control 4 ticks after that. The repeats come only with the host's "
                  "drags: the control has no timer of its own. The release fires " + release + ".");
}

// The keys a control with the focus answers, and what they fire.
void DescribeKeys(Host& host, const ClassInfo& info, std::vector<std::string>& lines) {
  constexpr size_t kFocusGainedSlot = 6;
  constexpr size_t kKeyDownSlot = 8;
  Control& control = Fresh(host, info, false);
  if (!control.HasSlot(kFocusGainedSlot) && !control.HasSlot(kKeyDownSlot)) {
    host.Destroy(control);
    return;
  }
  if (info.FindProperty("AllowFocus")) control.SetBoolean("AllowFocus", true);
  host.logs().ClearEvents();
  control.FocusGained();
  const std::string focus = EventsText(host.logs().events());
  struct Key {
    int32_t code;
    const char* name;
  };
  std::vector<std::string> handled;
  for (const Key key : {Key{32, "space"}, Key{13, "return"}, Key{30, "up arrow"}, Key{31, "down arrow"}}) {
    host.logs().ClearEvents();
    if (control.KeyDown(key.code)) {
      handled.push_back(std::string(key.name) + " fires " + EventsText(host.logs().events()));
    }
  }
  control.FocusLost();
  host.Destroy(control);
  std::string line = info.FindProperty("AllowFocus") ? "With `AllowFocus` True, gaining the focus fires "
                                                     : "Gaining the focus fires ";
  line += focus + ". With the focus, ";
  if (handled.empty()) {
    line += "no key is handled.";
  } else {
    for (size_t i = 0; i < handled.size(); ++i) line += (i ? "; " : "") + handled[i];
    line += "; other keys are not handled.";
  }
  lines.push_back(line);
}

// What two clicks leave in Value, for each ButtonStyle.
void DescribeButtonStyles(Host& host, const ClassInfo& info, std::vector<std::string>& lines) {
  const PropertyInfo* style = info.FindProperty("ButtonStyle");
  if (!style || !info.FindProperty("Value")) return;
  std::string line = "`Value` after one click and after two, by `ButtonStyle`: ";
  for (size_t i = 0; i < style->enumEntries.size(); ++i) {
    Control& control = Fresh(host, info, false);
    control.SetInteger("ButtonStyle", static_cast<int32_t>(i));
    ClickOnce(control);
    const std::string once = ValueText(control);
    ClickOnce(control);
    line += (i ? "; " : "") + ("`" + style->enumEntries[i] + "` ") + once + ", " + ValueText(control);
    host.Destroy(control);
  }
  lines.push_back(line + ".");
}

// Which BevelStyle values draw the same pixels, on a captioned button at
// its default size under the theme in force.
void DescribeBevelStyles(Host& host, const ClassInfo& info, std::vector<std::string>& lines) {
  const PropertyInfo* style = info.FindProperty("BevelStyle");
  if (!style || style->enumEntries.empty()) return;
  const gallery::Resources resources = gallery::MakeResources(host);
  std::vector<gallery::CellImage> cells;
  for (const std::string& entry : style->enumEntries) {
    gallery::CellPlan plan{entry, entry, static_cast<int>(info.defaultWidth), static_cast<int>(info.defaultHeight),
                           [entry](gallery::CellContext& c) {
                             c.control.SetString("Caption", "Ab");
                             c.SetEnum("BevelStyle", entry);
                           }};
    cells.push_back(gallery::RenderCell(host, resources, info.name, plan, {}));
  }
  std::vector<std::string> groups;
  std::vector<bool> placed(cells.size(), false);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (placed[i]) continue;
    std::vector<std::string> alike{"`" + cells[i].id + "`"};
    for (size_t j = i + 1; j < cells.size(); ++j) {
      if (!placed[j] && Compare(cells[j].surface.get(), cells[i].surface.get(), 0).differingPixels == 0) {
        placed[j] = true;
        alike.push_back("`" + cells[j].id + "`");
      }
    }
    std::string group;
    for (size_t k = 0; k < alike.size(); ++k) {
      group += (k == 0 ? "" : k + 1 == alike.size() ? " and " : ", ") + alike[k];
    }
    groups.push_back(group);
  }
  std::string line = "`BevelStyle` values that draw the same pixels (a captioned button at the default size, "
                     "Adwaita) share a group: ";
  for (size_t g = 0; g < groups.size(); ++g) line += (g ? "; " : "") + groups[g];
  lines.push_back(line + ".");
}

}  // namespace

std::vector<std::string> ReadBehaviour(Host& host, const ClassInfo& info) {
  std::vector<std::string> lines;
  DescribeMouse(host, info, lines);
  DescribeHold(host, info, lines);
  DescribeKeys(host, info, lines);
  DescribeButtonStyles(host, info, lines);
  DescribeBevelStyles(host, info, lines);
  host.logs().ClearEvents();
  return lines;
}

}  // namespace workbench::reference
