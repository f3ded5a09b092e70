// Every class under each rule a host might follow (workbench/host/HostRules.h),
// in the states each rule can affect, judged against the workbench's own
// rule: whether the control draws in place, displaced or not at all, and
// whether a held press loses events or repeats them. The table this run
// makes stands in docs/host-model.md; the test fails when the copy there
// is stale, and VANTREL_UPDATE_HOST_MODEL=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/Menus.h"
#include "host/Host.h"
#include "host/HostLoop.h"
#include "host/HostRules.h"
#include "support/HostTestSupport.h"

#ifndef VANTREL_SOURCE_DIR
#define VANTREL_SOURCE_DIR ""
#endif

namespace {

using workbench::Control;
using workbench::Host;
using workbench::HostLoop;
using workbench::HostRule;

// Away from the parent's corner, so that a drawing framed in the wrong
// coordinates lands beside the control instead of on it.
constexpr int kTop = 20;
constexpr int kLeft = 30;
constexpr int kCanvas = 240;
constexpr int kHeldTicks = 40;
constexpr int kStepTicks = 15;

constexpr const char* kAddRow = "AddRow(text As String)";

constexpr const char* kTableStart = "<!-- host-rule table: written by tests/host_rules_test.cpp -->";
constexpr const char* kTableEnd = "<!-- end of the host-rule table -->";

using Pixels = std::vector<uint32_t>;

// What one class showed under one rule.
struct Seen {
  Pixels redraw;          // the control's rectangle of the parent, as redraw drew it
  bool redrawInk = false;  // whether redraw drew anything anywhere
  bool pressTaken = false;
  // The control's screen, cleared before the gesture and read after the
  // host loop's next turn: what the gesture drew at once or had redrawn.
  Pixels afterPress;
  bool pressAtOnce = false;  // whether the screen showed ink before the turn
  // The mouseDrag calls the control heard and the events it raised while
  // the press was held still.
  size_t heldEvents = 0;
  Pixels afterStep;
  bool stepAtOnce = false;
  // The legacy row menu (MenuStyle Down) of a control that has one, on
  // screen: whether it opened, and where against the control's bottom-left
  // corner.
  bool hasRowMenu = false;
  bool menuOpened = false;
  bool menuInPlace = false;
};

using vantrel_test::HasInk;
using vantrel_test::OnScreenWindow;
using vantrel_test::PumpScreenEvents;
using vantrel_test::ScreenPixels;
using vantrel_test::ScreenPoint;
using vantrel_test::WarpPointer;
using vantrel_test::WindowOrigin;

class RuleRun {
 public:
  explicit RuleRun(const HostRule& rule) {
    workbench::HostOptions options;
    rule.apply(options);
    host_ = std::make_unique<Host>(std::move(options));
    host_->errors().SetFailureHook([name = std::string(rule.name)](const workbench::HostError& error) {
      ADD_FAILURE() << "under " << name << ": " << workbench::Describe(error);
    });
    loaded_ = host_->Load(VANTREL_PLUGIN_PATH);
  }
  ~RuleRun() {
    host_->DestroyAll();
    host_->FinalCheck();
  }
  bool loaded() const { return loaded_; }
  Host& host() { return *host_; }

  Seen Observe(const std::string& className) {
    Seen seen;
    ObserveRedraw(className, seen);
    ObservePress(className, seen);
    ObserveStep(className, seen);
    ObserveRowMenu(className, seen);
    return seen;
  }

 private:
  Control& NewControl(const std::string& className) {
    Control& control = host_->Create(className);
    control.SetBounds(kTop, kLeft, kTop + control.height(), kLeft + control.width());
    for (const char* property : {"Icon", "Image"}) {
      if (control.cls().FindProperty(property)) {
        control.SetObjectTemporary(property, host_->MakePicture(12, 12, 0xFFE01B24));
      }
    }
    for (const workbench::EventInfo& event : control.cls().events) control.Handle(event.name);
    host_->gtk().PumpEvents();
    return control;
  }

  void ObserveRedraw(const std::string& className, Seen& seen) {
    Control& control = NewControl(className);
    workbench::Graphics& graphics = host_->MakeRedrawGraphics(control, kCanvas, kCanvas);
    control.Redraw(graphics);
    const workbench::abi::ControlBounds bounds = control.bounds();
    for (int y = bounds.top; y < bounds.bottom; ++y) {
      for (int x = bounds.left; x < bounds.right; ++x) {
        seen.redraw.push_back(graphics.Pixel(x - graphics.originX(), y - graphics.originY()));
      }
    }
    seen.redrawInk = graphics.CountInkPixels() > 0;
    host_->objects().Release(graphics.handle());
    host_->Destroy(control);
  }

  // A fresh control in a host loop of its own, drawn by one turn and its
  // screen cleared; `act` runs, then the control leaves the loop and goes.
  void InLoop(const std::string& className, const std::function<void(Control&, HostLoop&)>& act) {
    Control& control = NewControl(className);
    HostLoop loop(*host_);
    loop.Add(control);
    loop.Turn();
    control.ClearScreen();
    act(control, loop);
    loop.Remove(control);
    host_->Destroy(control);
  }

  // A press in the middle, drawn through the loop, then held still.
  void ObservePress(const std::string& className, Seen& seen) {
    InLoop(className, [&](Control& control, HostLoop& loop) {
      const int32_t x = kLeft + control.width() / 2;
      const int32_t y = kTop + control.height() / 2;
      loop.MovePointerTo(x, y);
      seen.pressTaken = loop.PressAt(x, y);
      seen.pressAtOnce = HasInk(ScreenPixels(control));
      loop.Turn();
      seen.afterPress = ScreenPixels(control);
      const size_t events = host_->logs().events().size();
      const size_t calls = loop.calls().size();
      for (int i = 0; i < kHeldTicks; ++i) {
        loop.Tick(1);
        loop.MovePointerTo(x, y);
        loop.Turn();
      }
      seen.heldEvents = host_->logs().events().size() - events;
      for (size_t i = calls; i < loop.calls().size(); ++i) seen.heldEvents += loop.calls()[i].slot == "mouseDrag";
      loop.PointerRelease(x, y);
      loop.Turn();
    });
  }

  void ObserveStep(const std::string& className, Seen& seen) {
    InLoop(className, [&](Control& control, HostLoop& loop) {
      for (int i = 0; i < kStepTicks; ++i) loop.Tick(1);
      seen.stepAtOnce = HasInk(ScreenPixels(control));
      loop.Turn();
      seen.afterStep = ScreenPixels(control);
    });
  }

  // The control's widget as the rule placed it (its container, or the
  // widget itself) moved to where the control lies in a window on the X
  // screen; a Down row menu then opens; where it opens is noted and it is
  // dismissed.
  void ObserveRowMenu(const std::string& className, Seen& seen) {
    if (!host_->registry().Class(className).FindMethod(kAddRow)) return;
    seen.hasRowMenu = true;
    Control& control = NewControl(className);
    control.SetInteger("MenuStyle", 1);
    control.Call(kAddRow, {"A"});
    {
      OnScreenWindow window(*host_);
      if (GtkWidget* placed = control.placedWidget() ? control.placedWidget() : control.widget()) {
        window.Put(placed, kLeft, kTop);
        gtk_widget_show_all(placed);
      }
      window.LayOut();
      WarpPointer(600, 600);
      const ScreenPoint origin = window.Origin();
      menuExpected_ = ScreenPoint{origin.x + kLeft, origin.y + kTop + control.height()};
      menuSeen_ = nullptr;
      menuTicks_ = 0;
      const guint source = g_timeout_add(10, &RuleRun::WatchForMenu, this);
      control.MouseDown(kLeft + control.width() / 2, kTop + control.height() / 2);
      if (menuTicks_ >= 0) g_source_remove(source);
      seen.menuOpened = menuSeen_ != nullptr;
      seen.menuInPlace = menuInPlace_;
      control.MouseUp(kLeft + control.width() / 2, kTop + control.height() / 2);
      host_->Destroy(control);
    }
    PumpScreenEvents();
  }

  // From inside the button's nested loop: notes where the menu opened and
  // closes it; gives up after about ten seconds.
  static gboolean WatchForMenu(gpointer self) {
    RuleRun& run = *static_cast<RuleRun*>(self);
    GtkMenu* menu = workbench::FindOpenMenu();
    if (menu == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(menu))) {
      if (++run.menuTicks_ < 1000) return G_SOURCE_CONTINUE;
      run.menuTicks_ = -1;
      return G_SOURCE_REMOVE;
    }
    run.menuSeen_ = menu;
    run.menuInPlace_ = WindowOrigin(gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(menu)))) == run.menuExpected_;
    run.menuTicks_ = -1;
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return G_SOURCE_REMOVE;
  }

  std::unique_ptr<Host> host_;
  bool loaded_ = false;
  ScreenPoint menuExpected_{};
  GtkMenu* menuSeen_ = nullptr;
  bool menuInPlace_ = false;
  int menuTicks_ = 0;  // -1 once the watch has ended
};

// A drawing on the control's screen after a gesture, against the default
// rule's: a feedback drawn wholly off the control reads as nothing there;
// one the default draws at once and this rule only at the loop's next
// turn is in place from then on.
std::string ScreenOutcome(const Pixels& after, bool atOnce, const Pixels& expected, bool expectedAtOnce) {
  if (after == expected) return atOnce || !expectedAtOnce ? "in place" : "in place at the next redraw";
  return HasInk(after) ? "displaced" : "nothing";
}

std::string HeldOutcome(size_t events, size_t expected) {
  if (events < expected) return "loses events";
  if (events > expected) return "repeats";
  return "same events";
}

struct Row {
  std::string className;
  std::string state;
  std::vector<std::string> outcomes;  // one per rule
};

// The states a rule can change, where the default rule shows them: every
// control's redraw, the press it takes and holds, the step its ticks make.
std::vector<Row> RowsFor(const std::string& className, const std::vector<Seen>& seen) {
  const Seen& own = seen.front();
  std::vector<Row> rows;
  Row redraw{className, "redraw", {}};
  for (const Seen& s : seen) {
    redraw.outcomes.push_back(s.redraw == own.redraw ? "in place" : s.redrawInk ? "displaced" : "nothing");
  }
  rows.push_back(redraw);
  if (own.pressTaken && HasInk(own.afterPress)) {
    Row press{className, "press", {}};
    for (const Seen& s : seen) press.outcomes.push_back(ScreenOutcome(s.afterPress, s.pressAtOnce, own.afterPress, own.pressAtOnce));
    rows.push_back(press);
  }
  if (own.pressTaken) {
    Row held{className, "press held still", {}};
    for (const Seen& s : seen) held.outcomes.push_back(HeldOutcome(s.heldEvents, own.heldEvents));
    rows.push_back(held);
  }
  if (own.hasRowMenu) {
    Row menu{className, "row menu, Down", {}};
    for (const Seen& s : seen) {
      menu.outcomes.push_back(!s.menuOpened ? "nothing" : s.menuInPlace ? "in place" : "displaced");
    }
    rows.push_back(menu);
  }
  if (HasInk(own.afterStep)) {
    Row step{className, "idle step", {}};
    for (const Seen& s : seen) step.outcomes.push_back(ScreenOutcome(s.afterStep, s.stepAtOnce, own.afterStep, own.stepAtOnce));
    rows.push_back(step);
  }
  return rows;
}

std::string Markdown(const std::vector<Row>& rows) {
  std::ostringstream out;
  out << kTableStart << "\n\n";
  for (const HostRule& rule : workbench::HostRules()) out << "- `" << rule.name << "`: " << rule.description << "\n";
  out << "\n| Class | State |";
  for (const HostRule& rule : workbench::HostRules()) out << " " << rule.name << " |";
  out << "\n|---|---|";
  for (size_t i = 0; i < workbench::HostRules().size(); ++i) out << "---|";
  out << "\n";
  for (const Row& row : rows) {
    out << "| " << row.className << " | " << row.state << " |";
    for (const std::string& outcome : row.outcomes) out << " " << outcome << " |";
    out << "\n";
  }
  out << "\n" << kTableEnd;
  return out.str();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HostRulesTest : public vantrel_test::HostTest {
 protected:
  // Each rule gets a host of its own; the fixture's is not used.
  bool LoadsPlugin() const override { return false; }

  std::vector<Row> RunEveryRule() {
    std::vector<std::string> classes;
    std::map<std::string, std::vector<Seen>> seen;
    for (const HostRule& rule : workbench::HostRules()) {
      RuleRun run(rule);
      EXPECT_TRUE(run.loaded()) << rule.name << ": " << run.host().loadError();
      if (!run.loaded()) return {};
      if (classes.empty()) classes = run.host().registry().Names();
      for (const std::string& className : classes) seen[className].push_back(run.Observe(className));
    }
    std::vector<Row> rows;
    for (const std::string& className : classes) {
      for (Row& row : RowsFor(className, seen[className])) rows.push_back(std::move(row));
    }
    return rows;
  }
};

TEST_F(HostRulesTest, TheTableInTheHostModelIsCurrent) {
  if (PluginPath().empty()) GTEST_SKIP() << "the plug-in is not built";
  const std::vector<Row> rows = RunEveryRule();
  ASSERT_FALSE(rows.empty());

  // Every rule changes something a control shows or hears; one that
  // changes nothing is not applied.
  for (size_t rule = 1; rule < workbench::HostRules().size(); ++rule) {
    bool differs = false;
    for (const Row& row : rows) differs = differs || row.outcomes[rule] != row.outcomes[0];
    EXPECT_TRUE(differs) << workbench::HostRules()[rule].name << " changes nothing";
  }

  const std::string table = Markdown(rows);
  const std::string path = std::string(VANTREL_SOURCE_DIR) + "/docs/host-model.md";
  std::string model = ReadFile(path);
  const size_t start = model.find(kTableStart);
  const size_t end = model.find(kTableEnd);
  ASSERT_NE(start, std::string::npos) << path << " has no host-rule table";
  ASSERT_NE(end, std::string::npos) << path << " has no end of the host-rule table";
  const std::string current = model.substr(start, end + std::string(kTableEnd).size() - start);
  const char* update = std::getenv("VANTREL_UPDATE_HOST_MODEL");
  if (update && std::string(update) == "1") {
    model.replace(start, current.size(), table);
    std::ofstream(path) << model;
    return;
  }
  EXPECT_EQ(current, table) << "the host-rule table in docs/host-model.md is stale: run "
                               "'bash scripts/check-reference.sh --update' and commit the result";
}

}  // namespace
