// The callback side of the host contract: a handler's Boolean answer counts
// by its low 8 bits, event arguments arrive in full, and no object is used
// after the plug-in's holds on it ended.
#include <cairo.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "validator/Contract.h"

namespace workbench::validate::contract {

namespace {

bool IsBooleanEvent(const EventInfo& event) { return ParseDeclaration(event.declaration).result == ResultKind::Boolean; }

std::string HexOf(uint64_t value) {
  // The longest text is "0x", 16 digits and the ending zero, 19 characters, so 24 cannot cut it.
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIX64, value);
  return text;
}

// ---------------------------------------------------------------------------
// What a program sees of a control: a transcript of one fixed script

// One line of what the program saw, with the callback it came from.
struct Seen {
  std::string callback;
  std::string line;
};

// Two transcripts are compared by their lines alone; the callback beside each line only serves to
// say who is to blame once a difference is found.
class Transcript {
 public:
  void Add(const std::string& callback, const std::string& line) { lines_.push_back({callback, line}); }
  const std::vector<Seen>& lines() const { return lines_; }
  // The first line where the two differ (the shorter one's end counts).
  size_t FirstDifference(const Transcript& other) const {
    size_t i = 0;
    while (i < lines_.size() && i < other.lines_.size() && lines_[i].line == other.lines_[i].line) ++i;
    return i;
  }
  bool operator==(const Transcript& other) const {
    // The sizes must be compared too: against a transcript that has the same three lines and one
    // more, FirstDifference gives 3, which is this one's full length.
    return lines_.size() == other.lines_.size() && FirstDifference(other) == lines_.size();
  }
  // An index past the end is expected here and below: when one transcript stops early, the first
  // difference lies just after its last line.
  std::string LineAt(size_t i) const { return i < lines_.size() ? lines_[i].line : "(nothing more)"; }
  std::string CallbackAt(size_t i) const { return i < lines_.size() ? lines_[i].callback : "the script's end"; }

 private:
  std::vector<Seen> lines_;
};

std::string EventLine(const RaisedEvent& event) {
  std::string line = "event " + event.name + "(";
  for (size_t i = 0; i < event.args.size(); ++i) {
    const EventArg& arg = event.args[i];
    if (i) line += ", ";
    if (arg.kind == ParamKind::String || arg.kind == ParamKind::Object) {
      // Strings and objects are reduced to present or absent, since a handle's value may differ
      // between two runs that behave alike.
      line += arg.handle ? "handle" : "null";
    } else if (arg.kind == ParamKind::Single || arg.kind == ParamKind::Double) {
      line += std::to_string(arg.real);
    } else {
      line += std::to_string(arg.integer);
    }
  }
  return line + ")";
}

std::string PropertyLine(Control& control, const PropertyInfo& property) {
  std::ostringstream out;
  out << "get " << property.name << " -> ";
  switch (property.kind) {
    case ValueKind::Integer: out << control.GetInteger(property.name); break;
    // The byte is printed as a number, so a getter that returns something other than 0 or 1 shows
    // as such in the transcript.
    case ValueKind::Boolean: out << static_cast<int>(control.GetBooleanByte(property.name)); break;
    case ValueKind::Single: out << control.GetSingle(property.name); break;
    case ValueKind::Double: out << control.GetDouble(property.name); break;
    case ValueKind::String: {
      HostRef ref = control.GetStringRef(property.name);
      out << (ref ? DescribeText(ref.text()) : "null");
      break;
    }
    case ValueKind::Object: out << (control.GetObject(property.name) ? "an object" : "null"); break;
  }
  return out.str();
}

// A hash of the control drawn into its own Graphics.
std::string DrawingLine(Host& host, Control& control) {
  Graphics& graphics = host.MakeRedrawGraphics(control);
  control.Redraw(graphics);
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < graphics.height(); ++y) {
    // Each pixel is mixed in by xor and then a multiplication that wraps at 64 bits, row by row,
    // so the same pixels in other places give another hash. One line can thus stand for the whole
    // drawing.
    for (int x = 0; x < graphics.width(); ++x) hash = (hash ^ graphics.Pixel(x, y)) * 1099511628211ull;
  }
  host.objects().Release(graphics.handle());
  return "redraw -> " + HexOf(hash);
}

// Presses, releases inside and outside, keys and focus, with every Boolean
// event answered as `answers` says; then every property and the drawing.
// No drag: a drag may act on the time since the press, which two runs do
// not share.
Transcript Run(Host& host, const ClassInfo& cls, bool answer, const std::map<std::string, uint64_t>& raw) {
  Transcript transcript;
  // The handlers below hold this variable by reference, so it must be set before each call into
  // the control: an event raised during that call is then logged under the right name.
  std::string callback = "create";
  Control& control = host.Create(cls.name, PlaceOf(cls));
  for (const EventInfo& event : cls.events) {
    EventScript script;
    script.result = answer;
    // An event missing from `raw` is answered by `result` alone. The clean run passes an empty
    // map, so every answer in it is a plain one.
    if (auto it = raw.find(event.name); it != raw.end()) script.rawResult = it->second;
    script.onRaise = [&transcript, &callback](const RaisedEvent& raised) { transcript.Add(callback, EventLine(raised)); };
    control.Handle(event.name, std::move(script));
  }
  const int cx = control.bounds().left + control.width() / 2;
  const int cy = control.bounds().top + control.height() / 2;
  auto press = [&](int x, int y, int upX, int upY) {
    callback = "mouseDown";
    // The events raised inside MouseDown are logged before this line, because its result is known
    // only when it returns.
    transcript.Add(callback, "mouseDown -> " + std::to_string(control.MouseDown(x, y)));
    callback = "mouseUp";
    control.MouseUp(upX, upY);
    transcript.Add(callback, "mouseUp");
  };
  // A click in the middle, a click 2 pixels in from the top left corner, and a press in the middle
  // let go 30 pixels beyond the bottom right corner. MouseUp follows whatever MouseDown answered.
  press(cx, cy, cx, cy);
  press(control.bounds().left + 2, control.bounds().top + 2, control.bounds().left + 2, control.bounds().top + 2);
  press(cx, cy, control.bounds().right + 30, control.bounds().bottom + 30);
  callback = "focusGained";
  control.FocusGained();
  for (int key : {32, 13, 30, 31, int{'+'}, int{'-'}, int{'a'}}) {
    callback = "keyDown";
    transcript.Add(callback, "keyDown " + std::to_string(key) + " -> " + std::to_string(control.KeyDown(key)));
  }
  callback = "focusLost";
  control.FocusLost();
  callback = "acceptsFocus";
  transcript.Add(callback, "acceptsFocus -> " + std::to_string(control.AcceptsFocus()));
  // The getters and the drawing come last, so that a misread answer which raised no event still
  // shows through the state it left behind.
  for (const PropertyInfo& property : cls.properties) {
    callback = property.name + "'s getter";
    transcript.Add(callback, PropertyLine(control, property));
  }
  callback = "redraw";
  transcript.Add(callback, DrawingLine(host, control));
  // The control must go before `transcript` and `callback` do, since its handlers refer to both.
  host.Destroy(control);
  return transcript;
}

// Answers with every bit above the low byte set.
constexpr uint64_t kJunkFalse = 0xFFFFFFFFFFFFFF00ull;
// The low byte is that of a plain True, but the whole value is not 1, so a wider comparison with 1
// fails. kJunkFalse is the opposite trap: its low byte is 0 while the whole is nonzero, so a wider
// test takes it for True.
constexpr uint64_t kJunkTrue = 0xFFFFFFFFFFFFFF01ull;

std::map<std::string, uint64_t> Junk(const std::vector<std::string>& events, bool answer) {
  std::map<std::string, uint64_t> raw;
  for (const std::string& name : events) raw[name] = answer ? kJunkTrue : kJunkFalse;
  return raw;
}

// ---------------------------------------------------------------------------
// Event arguments

// What the host told the plug-in in the op running: positions, in its own
// and in the control's coordinates.
struct PointerOp {
  std::string callback;
  // Both coordinate forms are kept because an event may pass on either; CutTo32Bits looks an
  // argument up here.
  std::vector<int32_t> values;
};

// An Integer argument that is a negative value the host gave, arrived as
// its low 32 bits only (zero-extended).
bool CutTo32Bits(int64_t argument, const PointerOp& op, int32_t& meant) {
  // For -5 cut short, the argument is 4294967291, or 0xFFFFFFFB: the upper half is 0 and bit 31 is
  // set, so `meant` becomes -5. A -5 that arrived in full has its upper half all ones and is
  // turned away here.
  const uint64_t bits = static_cast<uint64_t>(argument);
  if ((bits >> 32) != 0 || (bits & 0x80000000u) == 0) return false;
  meant = static_cast<int32_t>(static_cast<uint32_t>(bits));
  // A large positive Integer can have the same bit pattern, so it counts as cut only if the host
  // really gave that negative value in the current op.
  for (int32_t value : op.values) {
    if (value == meant) return true;
  }
  return false;
}

// Called from inside the handler, while the plug-in's callback is still running, so `op` describes
// the call that raised the event. The emptiness test is made once per event, so one event with
// several bad arguments can report them all.
void CheckArguments(Host& host, const RaisedEvent& event, const PointerOp& op, Problems& problems) {
  if (!problems.empty()) return;  // the first tells it
  const Signature signature = ParseDeclaration(event.declaration);
  for (size_t i = 0; i < event.args.size(); ++i) {
    const EventArg& arg = event.args[i];
    // An argument the declaration has no name for is called by its position, counted from 1.
    const std::string name = i < signature.paramNames.size() ? signature.paramNames[i] : std::to_string(i + 1);
    int32_t meant = 0;
    if (arg.kind == ParamKind::Integer && CutTo32Bits(arg.integer, op, meant)) {
      problems.push_back(op.callback + " passed " + event.name + "'s " + name + " cut to 32 bits: " +
                         std::to_string(meant) + " arrived as " + std::to_string(arg.integer));
    }
    // A null handle passes; any other must be found in the host's ledger.
    if ((arg.kind == ParamKind::String || arg.kind == ParamKind::Object) && arg.handle &&
        !host.ledger().Find(arg.handle)) {
      problems.push_back(op.callback + " passed " + event.name + "'s " + name +
                         " as a handle the host never gave: " + HexOf(reinterpret_cast<uintptr_t>(arg.handle)));
    }
  }
}

void DriveOutsideTopLeft(Host& host, const ClassInfo& cls, const abi::ControlBounds& bounds, bool answer,
                         Problems& problems) {
  // Shared with the handlers by reference: `at` rewrites it before each call, and CheckArguments
  // reads it while that call runs. It has to outlive the control, which is destroyed at the end of
  // this function.
  PointerOp op;
  EventScript script;
  script.result = answer;
  script.onRaise = [&host, &op, &problems](const RaisedEvent& raised) { CheckArguments(host, raised, op, problems); };
  Control& control = Place(host, cls, bounds, script);
  auto at = [&](const char* callback, int rx, int ry) {
    const int x = bounds.left + rx, y = bounds.top + ry;
    // With the bounds at left 20 and top 10, (-5, -6) becomes the point (15, 4), and the values
    // kept are -5, -6, 15 and 4.
    op = {callback, {rx, ry, x, y}};
    return std::pair<int, int>{x, y};
  };
  auto [x1, y1] = at("mouseMove", -5, -6);
  control.MouseMove(x1, y1);
  auto [x2, y2] = at("mouseDown", -3, -4);
  control.MouseDown(x2, y2);
  auto [x3, y3] = at("mouseDrag", -30, -20);
  control.MouseDrag(x3, y3);
  auto [x4, y4] = at("mouseUp", -7, -9);
  control.MouseUp(x4, y4);
  // The second press starts inside the rectangle and is then dragged out, so a control that
  // ignores a press outside its bounds can still be led to negative positions.
  auto [x5, y5] = at("mouseDown", 2, 2);
  control.MouseDown(x5, y5);
  auto [x6, y6] = at("mouseDrag", -11, -13);
  control.MouseDrag(x6, y6);
  auto [x7, y7] = at("mouseUp", -2, -1);
  control.MouseUp(x7, y7);
  host.Destroy(control);
}

// ---------------------------------------------------------------------------
// Objects after their holds end

bool HostMakes(const std::string& type) {
  // Keep this list in step with Temporary, which makes a Picture for any type it does not test
  // for.
  return type == "Picture" || type == "MenuItem" || type == "DesktopMenuItem" || type == "ColorGroup";
}

// A fresh object of a type HostMakes.
HostItem& Temporary(Host& host, const std::string& type) {
  if (type == "MenuItem") return host.MakeMenu(MenuKind::MenuItem, "File");
  if (type == "DesktopMenuItem") return host.MakeMenu(MenuKind::DesktopMenuItem, "Edit");
  if (type == "ColorGroup") return host.MakeColorGroup(0x336699);
  return host.MakePicture(12, 12, 0xFF3366CC);
}

// Host errors since `before` become this check's problems, named by the
// callback: a use of an ended handle as the fault this check looks for.
void TakeErrors(Host& host, size_t before, const std::string& callback, const std::string& type,
                Problems& problems) {
  for (const HostError& error : host.errors().TakeFrom(before)) {
    // The callback leads the text here, and FaultOf leads it for other errors, because the part up
    // to the first ": " is what the problem is filed under.
    if (error.kind == ErrorKind::DeadHandle) {
      problems.push_back(callback + " used a " + type + " after the plug-in's holds on it ended: " + error.where +
                         ": " + error.message);
    } else {
      problems.push_back(FaultOf(error) + ": " + callback + ": " + Describe(error));
    }
  }
}

void ExerciseObjectProperty(Host& host, const ClassInfo& cls, const PropertyInfo& property, Problems& problems) {
  Control& control = Place(host, cls, PlaceOf(cls));
  // `problems` may already hold findings from earlier properties, so the steps stop only for a
  // problem added since this point, and each property gets its own trial.
  const size_t found = problems.size();
  auto step = [&](const std::string& callback, const std::function<void()>& call) {
    if (problems.size() > found) return;  // the first use tells it
    // Taken anew for each step, so an error is blamed on the callback that was running when it was
    // logged.
    const size_t before = host.errors().size();
    call();
    TakeErrors(host, before, callback, property.type, problems);
  };
  auto draw = [&] {
    step("redraw", [&] {
      Graphics& graphics = host.MakeRedrawGraphics(control);
      control.Redraw(graphics);
      host.objects().Release(graphics.handle());
    });
    step("redrawAt", [&] {
      // The surface reaches 8 pixels past the control's right and bottom edges, so the control
      // fits on it at its own bounds.
      Graphics& graphics = host.MakeGraphics(control.bounds().right + 8, control.bounds().bottom + 8);
      control.RedrawAt(graphics);
      host.objects().Release(graphics.handle());
    });
    step(property.name + "'s getter", [&] { control.GetObject(property.name); });
  };
  const std::string setter = property.name + "'s setter";
  // Set twice: the second setter gives back what the first kept.
  step(setter, [&] { control.SetObjectTemporary(property.name, Temporary(host, property.type)); });
  // By now the host's hold has ended and only the plug-in's own can keep the object alive. Drawing
  // and reading it back bring out a plug-in that stored the handle without holding it.
  draw();
  step(setter, [&] { control.SetObjectTemporary(property.name, Temporary(host, property.type)); });
  draw();
  // Setting null makes the plug-in let go with nothing to replace the object; the last draw then
  // shows whether it still reaches for the old one.
  step(setter, [&] { control.SetObject(property.name, nullptr); });
  draw();
  // Destroying is no `step`, because it must happen even after a problem was found. In that case
  // its errors are left in the host's log, where RunForEveryClass charges them to the class.
  const size_t before = host.errors().size();
  host.Destroy(control);
  if (problems.size() == found) TakeErrors(host, before, "destruct", property.type, problems);
}

}  // namespace

void BooleanAnswersCountByTheirLowByte(Host& host, const ClassInfo& cls, Problems& problems) {
  std::vector<std::string> booleans;
  for (const EventInfo& event : cls.events) {
    if (IsBooleanEvent(event)) booleans.push_back(event.name);
  }
  // A class with no Boolean event has nothing to misread, so it passes without a run.
  if (booleans.empty()) return;
  for (bool answer : {false, true}) {
    const Transcript clean = Run(host, cls, answer, {});
    // Junk in all answers at once comes first: a class that behaves well costs two runs for each
    // answer, and the run per event is made only once a difference is known.
    if (Run(host, cls, answer, Junk(booleans, answer)) == clean) continue;
    // Junk in one handler's answer at a time tells which answer is misread.
    for (const std::string& event : booleans) {
      const Transcript junk = Run(host, cls, answer, Junk({event}, answer));
      if (junk == clean) continue;
      // Both transcripts are read at this one index. If the junk run stopped early, it gives "the
      // script's end" as the callback and "(nothing more)" as the line.
      const size_t at = clean.FirstDifference(junk);
      problems.push_back(junk.CallbackAt(at) + " read " + event + "'s Boolean answer beyond its low 8 bits: " +
                         (answer ? "True" : "False") + " answered as " + HexOf(answer ? kJunkTrue : kJunkFalse) +
                         " gave \"" + junk.LineAt(at) + "\" where " + (answer ? "1" : "0") + " gave \"" +
                         clean.LineAt(at) + "\"");
      return;
    }
    problems.push_back("a handler's Boolean answer read beyond its low 8 bits: junk in every answer changed "
                       "what the plug-in did, junk in any one did not");
    return;
  }
}

void EventArgumentsArriveInFull(Host& host, const ClassInfo& cls, Problems& problems) {
  if (cls.events.empty()) return;
  // At the second placement, top -30 and left -40, even a point inside the control is negative in
  // the outer coordinates: (2, 2) lies at (-38, -28). At the first, most of the negative values
  // are relative to the control.
  const abi::ControlBounds placements[] = {PlaceOf(cls), PlaceOf(cls, -30, -40)};
  for (const abi::ControlBounds& bounds : placements) {
    for (bool answer : {false, true}) {
      DriveOutsideTopLeft(host, cls, bounds, answer, problems);
      // The first problem ends the check, as the later drives would mostly repeat it.
      if (!problems.empty()) return;
    }
  }
}

void NoObjectUsedAfterItsHoldsEnd(Host& host, const ClassInfo& cls, Problems& problems) {
  for (const PropertyInfo& property : cls.properties) {
    // Object properties of other types are passed over, since Temporary has no object of their
    // type to give.
    if (property.kind != ValueKind::Object || !HostMakes(property.type)) continue;
    ExerciseObjectProperty(host, cls, property, problems);
  }
}

}  // namespace workbench::validate::contract
