// No allocation failure reaches the host. For every callback of every class
// that can allocate, the plug-in's 1st allocation is made to fail, then its
// 2nd, and so on, until the callback completes without a failure. After
// each run the host must have seen the answer it gets without a failure (or
// the neutral one the case names), every hold the plug-in took must be given
// back once the instance is gone, no cairo_save of the plug-in may be left
// open, and the process must live. REALPluginMain is swept the same way.
//
// This executable puts its own malloc, calloc and realloc in front of the C
// library's and fails the chosen allocation among those called from the
// plug-in's code; it also follows the plug-in's cairo_save and cairo_restore
// calls. GTK's and GLib's own allocations are never failed: GLib ends the
// process by design when one fails.
#include <cairo.h>
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "desktop/Menus.h"
#include "support/HostMallocSupport.h"
#include "support/HostTest.h"

namespace {

struct Range {
  uintptr_t begin;
  uintptr_t end;
};

constexpr size_t kMaxRangesBefore = 512;

// What the allocator refuses. Only atomics and fixed storage: it runs inside
// malloc.
struct Refusal {
  std::atomic<bool> armed{false};
  std::atomic<long> failAt{0};  // 1-based index among the plug-in's allocations
  std::atomic<long> seen{0};
  std::atomic<bool> failed{false};
  std::atomic<bool> called{false};
  // The plug-in's loaded range; or, while a plug-in is being loaded, the
  // ranges of the objects loaded before it: a caller outside all of them is
  // the new plug-in.
  uintptr_t begin = 0;
  uintptr_t end = 0;
  Range before[kMaxRangesBefore] = {};
  size_t beforeCount = 0;
  bool loading = false;
  // cairo_save calls not yet restored, on every context. GTK and the host
  // restore their own before they return, so what a callback changes here
  // is the plug-in's. (Who called cannot be told from the return address:
  // a call at a function's end may be a jump.)
  std::atomic<long> openSaves{0};
};
Refusal gRefusal;

bool FromPlugin(const void* caller) {
  const auto at = reinterpret_cast<uintptr_t>(caller);
  if (gRefusal.loading) {
    for (size_t i = 0; i < gRefusal.beforeCount; ++i) {
      if (at >= gRefusal.before[i].begin && at < gRefusal.before[i].end) return false;
    }
    return true;
  }
  return at >= gRefusal.begin && at < gRefusal.end;
}

// True when this allocation is to fail. Unused where a sanitizer owns malloc.
[[maybe_unused]] bool Refuse(const void* caller) {
  gRefusal.called.store(true, std::memory_order_relaxed);
  if (!gRefusal.armed.load(std::memory_order_relaxed) || !FromPlugin(caller)) return false;
  if (gRefusal.seen.fetch_add(1) + 1 != gRefusal.failAt.load()) return false;
  gRefusal.failed = true;
  return true;
}

}  // namespace

#if VANTREL_OWN_MALLOC
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

extern "C" void* malloc(size_t size) {
  if (Refuse(__builtin_return_address(0))) return nullptr;
  return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
  if (Refuse(__builtin_return_address(0))) return nullptr;
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) {
  if (Refuse(__builtin_return_address(0))) return nullptr;
  return __libc_realloc(block, size);
}
#endif

// The plug-in and GTK bind to these (the executable exports them); they
// count saves and restores and hand every call on to cairo.
extern "C" void cairo_save(cairo_t* cr) {
  static const auto real = reinterpret_cast<void (*)(cairo_t*)>(dlsym(RTLD_NEXT, "cairo_save"));
  ++gRefusal.openSaves;
  real(cr);
}

extern "C" void cairo_restore(cairo_t* cr) {
  static const auto real = reinterpret_cast<void (*)(cairo_t*)>(dlsym(RTLD_NEXT, "cairo_restore"));
  --gRefusal.openSaves;
  real(cr);
}

namespace {

using workbench::Control;
using workbench::Graphics;
using workbench::Host;
using workbench::ValueKind;

constexpr const char kAddReceiver[] = "addActionNotificationReceiver(receiver As actionNotificationReceiver)";
constexpr const char kRemoveReceiver[] = "removeActionNotificationReceiver(receiver As actionNotificationReceiver)";
constexpr const char kAddRow[] = "AddRow(text As String)";
constexpr const char kAddSeparator[] = "AddSeparator";
constexpr const char kInsertRow[] = "InsertRow(row As Integer, text As String)";
constexpr const char kRemoveRow[] = "RemoveRow(row As Integer)";
constexpr const char kDeleteAllRows[] = "DeleteAllRows";
constexpr const char kList[] = "List(row As Integer) As String";

// A caption with accelerator marks and text outside ASCII.
constexpr const char kCaption[] = "&Fish && Chips \xE2\x9C\x93";
constexpr const char kCaptionShown[] = "Fish & Chips \xE2\x9C\x93";

// Far more than any callback makes; a sweep that gets here has a callback
// that allocates without end.
constexpr long kMostPoints = 200;

int CollectRange(dl_phdr_info* info, size_t, void*) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD || gRefusal.beforeCount == kMaxRangesBefore) continue;
    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    gRefusal.before[gRefusal.beforeCount++] = {begin, begin + header.p_memsz};
  }
  return 0;
}

// The sweep's figures, printed at the end for the record.
struct Reach {
  int callbacks = 0;
  long points = 0;  // runs in which an allocation failed
  long runs = 0;
};
Reach gReach;

class ReachPrinter : public ::testing::Environment {
 public:
  void TearDown() override {
    if (gReach.runs == 0) return;
    std::printf("allocation-failure sweep: %d callbacks, %ld allocation points failed, %ld runs\n",
                gReach.callbacks, gReach.points, gReach.runs);
  }
};
const auto* const kReachPrinter = ::testing::AddGlobalTestEnvironment(new ReachPrinter);

class AllocationFailureSweepTest : public vantrel_test::HostTest {
 protected:
  void SetUp() override {
    if (!VANTREL_OWN_MALLOC) GTEST_SKIP() << "the sanitizer owns malloc";
    if (!vantrel_test::OwnMallocAnswers(gRefusal.called)) GTEST_SKIP() << "another allocator answers malloc";
    HostTest::SetUp();
    if (IsSkipped() || HasFatalFailure() || !LoadsPlugin()) return;
    const std::optional<vantrel_test::CodeRange> plugin = vantrel_test::PluginCodeRange(host());
    ASSERT_TRUE(plugin.has_value());
    gRefusal.begin = plugin->begin;
    gRefusal.end = plugin->end;
  }

  // Runs `callback` with the plug-in's n-th allocation failing; true when
  // the callback came that far.
  static bool FailNth(long n, const std::function<void()>& callback) {
    gRefusal.seen = 0;
    gRefusal.failed = false;
    gRefusal.failAt = n;
    gRefusal.armed = true;
    callback();
    gRefusal.armed = false;
    return gRefusal.failed;
  }

  // One run of a case: `setUp` makes what the callback needs, `call` is the
  // callback (armed), `check` looks at what the host saw, told whether an
  // allocation failed. The instances the run made are ended afterwards.
  struct Case {
    std::string name;
    std::function<void()> setUp = [] {};
    std::function<void()> call;
    std::function<void(bool failed)> check = [](bool) {};
  };

  // Sweeps one case through every allocation point it reaches.
  void Sweep(const Case& c) {
    ++gReach.callbacks;
    for (long n = 1; n <= kMostPoints; ++n) {
      SCOPED_TRACE(c.name + ", allocation " + std::to_string(n) + " fails");
      c.setUp();
      const long savesBefore = gRefusal.openSaves;
      const bool failed = FailNth(n, c.call);
      EXPECT_EQ(gRefusal.openSaves - savesBefore, 0) << "cairo_save and cairo_restore out of balance";
      c.check(failed);
      host().DestroyAll();
      ExpectEverythingGivenBack();
      ++gReach.runs;
      if (!failed) return;
      ++gReach.points;
    }
    ADD_FAILURE() << c.name << " still allocates after " << kMostPoints << " allocation points";
  }

  void ExpectEverythingGivenBack() {
    for (const workbench::LeakReport& leak : host().ledger().Leaks()) {
      ADD_FAILURE() << "the plug-in still holds " << leak.description << " " << leak.pluginHolds << " time(s)";
    }
    EXPECT_TRUE(host().stringData().empty()) << "StringData not given back";
    EXPECT_TRUE(host().errors().empty()) << host().errors().size() << " host error(s)";
  }

  Control* made_ = nullptr;
  Control& Made() { return *made_; }
  void Make(const std::string& className) { made_ = &Create(className, 10, 20, 42, 100); }

  static std::vector<std::string> ClassesWithMethod(const Host& host, const std::string& declaration) {
    std::vector<std::string> names;
    for (const workbench::ClassInfo& cls : host.registry().classes()) {
      if (cls.FindMethod(declaration) != nullptr) names.push_back(cls.name);
    }
    return names;
  }

  // Every text and picture property set, and a custom background where
  // the class has one: the drawing then reads a caption and builds CSS.
  void Decorate(Control& control) {
    for (const workbench::PropertyInfo& property : control.cls().properties) {
      if (property.setter == nullptr) continue;
      if (property.kind == ValueKind::String) control.SetString(property.name, kCaption);
      if (property.kind == ValueKind::Object && property.type == "Picture") {
        control.SetObjectTemporary(property.name, host().MakePicture(8, 8, 0xFF3366CC));
      }
    }
    if (control.cls().FindProperty("HasBackgroundColor") != nullptr) {
      control.SetBoolean("HasBackgroundColor", true);
      if (control.cls().FindProperty("BackgroundColor")->kind == ValueKind::Integer) {
        control.SetInteger("BackgroundColor", 0x336699);
      } else {
        control.SetObjectTemporary("BackgroundColor", host().MakeColorGroup(0x336699));
      }
    }
  }

  // The program handles the action events the class has.
  static void HandleActions(Control& control) {
    for (const char* event : {"Action", "Pressed"}) {
      if (control.cls().FindEvent(event) != nullptr) control.Handle(event);
    }
  }

  static bool HasCaption(const Control& control) { return control.cls().FindProperty("Caption") != nullptr; }

  // What a drawing of a decorated control shows of its caption: nothing
  // when an allocation failed, since only the caption's text allocates.
  static void ExpectCaptionDrawn(const Control& control, Graphics& graphics, bool failed) {
    if (!HasCaption(control)) return;
    const std::vector<workbench::GraphicsCall> draws = graphics.CallsOf(workbench::abi::names::kDrawString);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, failed ? "" : kCaptionShown);
  }
};

// ---------------------------------------------------------------------------
// Loading

class LoadingSweepTest : public AllocationFailureSweepTest {
 protected:
  bool LoadsPlugin() const override { return false; }
};

TEST_F(LoadingSweepTest, PluginMainRegistersEveryClassWhateverAllocationFails) {
  ++gReach.callbacks;
  for (long n = 1; n <= kMostPoints; ++n) {
    SCOPED_TRACE("REALPluginMain, allocation " + std::to_string(n) + " fails");
    Host fresh;
    gRefusal.beforeCount = 0;
    dl_iterate_phdr(CollectRange, nullptr);
    gRefusal.loading = true;
    bool loaded = false;
    const bool failed = FailNth(n, [&] { loaded = fresh.Load(PluginPath()); });
    gRefusal.loading = false;
    ASSERT_TRUE(loaded) << fresh.loadError();
    EXPECT_EQ(fresh.registry().classes().size(), 15u);
    fresh.FinalCheck();
    EXPECT_TRUE(fresh.errors().empty()) << workbench::Describe(fresh.errors().front());
    ++gReach.runs;
    if (!failed) return;
    ++gReach.points;
  }
  ADD_FAILURE() << "REALPluginMain still allocates after " << kMostPoints << " allocation points";
}

// ---------------------------------------------------------------------------
// Every class: construct, the text and picture setters, both drawing slots
// and the input slots, which draw at once in several classes.

TEST_F(AllocationFailureSweepTest, ConstructAndSetters) {
  for (const std::string& className : host().registry().Names()) {
    Sweep({.name = className + " construct",
           .call = [&] { Make(className); },
           .check = [&](bool) { EXPECT_TRUE(Made().alive()); }});
    for (const workbench::PropertyInfo& property : host().registry().Class(className).properties) {
      if (property.setter == nullptr) continue;
      if (property.kind == ValueKind::String) {
        Sweep({.name = className + "." + property.name + " set",
               .setUp = [&] { Make(className); },
               .call = [&] { Made().SetString(property.name, kCaption); },
               .check = [&](bool) {
                 if (property.getter != nullptr) {
                   EXPECT_EQ(Made().GetString(property.name), kCaption);
                 }
               }});
      }
      if (property.kind == ValueKind::Object && property.type == "Picture") {
        workbench::Picture* picture = nullptr;
        Sweep({.name = className + "." + property.name + " set",
               .setUp = [&] {
                 Make(className);
                 picture = &host().MakePicture(12, 12, 0xFF3366CC);
               },
               .call = [&] { Made().SetObjectTemporary(property.name, *picture); },
               .check = [&](bool) { EXPECT_EQ(picture->pluginHolds(), 1); }});
      }
    }
  }
}

TEST_F(AllocationFailureSweepTest, RedrawAndRedrawAt) {
  for (const std::string& className : host().registry().Names()) {
    for (const bool at : {false, true}) {
      Graphics* graphics = nullptr;
      Sweep({.name = className + (at ? " redrawAt" : " redraw"),
             .setUp =
                 [&] {
                   Make(className);
                   Decorate(Made());
                   graphics = at ? &host().MakeGraphics(140, 60, workbench::RedrawAtSetup())
                                 : &host().MakeRedrawGraphics(Made(), 140, 60);
                 },
             .call = [&] { at ? Made().RedrawAt(*graphics) : Made().Redraw(*graphics); },
             .check =
                 [&](bool failed) {
                   EXPECT_GT(graphics->CountInkPixels(), 0) << "drawn all the same";
                   ExpectCaptionDrawn(Made(), *graphics, failed);
                 }});
    }
  }
}

TEST_F(AllocationFailureSweepTest, InputSlots) {
  struct Slot {
    const char* name;
    std::function<void(Control&)> before;  // unarmed
    std::function<int(Control&)> call;      // the answer the host gets, or 0
  };
  auto centreX = [](Control& c) { return (c.bounds().left + c.bounds().right) / 2; };
  auto centreY = [](Control& c) { return (c.bounds().top + c.bounds().bottom) / 2; };
  // A callback that gives the host no answer.
  auto unanswered = [](std::function<void(Control&)> call) {
    return [call](Control& c) {
      call(c);
      return 0;
    };
  };
  const Slot slots[] = {
      {"mouseDown", [](Control&) {}, [&](Control& c) { return c.MouseDown(centreX(c), centreY(c)) ? 1 : 0; }},
      {"mouseDrag out", [&](Control& c) { c.MouseDown(centreX(c), centreY(c)); },
       unanswered([](Control& c) { c.MouseDrag(c.bounds().right + 20, c.bounds().bottom + 20); })},
      {"mouseUp", [&](Control& c) { c.MouseDown(centreX(c), centreY(c)); },
       unanswered([&](Control& c) { c.MouseUp(centreX(c), centreY(c)); })},
      {"keyDown space", [](Control& c) { c.FocusGained(); }, [](Control& c) { return c.KeyDown(' ') ? 1 : 0; }},
      {"focusGained", [](Control&) {}, unanswered([](Control& c) { c.FocusGained(); })},
      {"mouseEnter", [](Control&) {}, unanswered([](Control& c) { c.MouseEnter(); })},
      {"idle", [](Control&) {}, unanswered([](Control& c) { c.Idle(); })},
      {"actionRequested", [](Control&) {}, unanswered([](Control& c) { c.ActionRequested(); })},
  };
  for (const std::string& className : host().registry().Names()) {
    for (const Slot& slot : slots) {
      // The answer without a failure is the last run's; every run before it
      // must have given the host the same.
      std::vector<int> answers;
      Sweep({.name = className + " " + slot.name,
             .setUp =
                 [&] {
                   Make(className);
                   Decorate(Made());
                   HandleActions(Made());
                   slot.before(Made());
                 },
             .call = [&] { answers.push_back(slot.call(Made())); }});
      for (int answer : answers) EXPECT_EQ(answer, answers.back()) << className << " " << slot.name;
    }
  }
}

// ---------------------------------------------------------------------------
// The bevel buttons' action receivers and legacy rows.

TEST_F(AllocationFailureSweepTest, ActionReceivers) {
  for (const std::string& className : ClassesWithMethod(host(), kAddReceiver)) {
    workbench::Receiver* receiver = nullptr;
    Sweep({.name = className + " addActionNotificationReceiver",
           .setUp =
               [&] {
                 Make(className);
                 receiver = &host().MakeReceiver("R");
               },
           .call = [&] { Made().Call(kAddReceiver, {receiver->handle()}); },
           .check = [&](bool failed) {
             // A receiver without room for its node is not added and not held.
             EXPECT_EQ(receiver->pluginHolds(), failed ? 0 : 1);
             Made().ActionRequested();
             EXPECT_EQ(receiver->performCount(), failed ? 0 : 1);
           }});
    Sweep({.name = className + " removeActionNotificationReceiver",
           .setUp =
               [&] {
                 Make(className);
                 receiver = &host().MakeReceiver("R");
                 Made().Call(kAddReceiver, {receiver->handle()});
               },
           .call = [&] { Made().Call(kRemoveReceiver, {receiver->handle()}); },
           .check = [&](bool) { EXPECT_EQ(receiver->pluginHolds(), 0); }});

    // Telling the receivers: from a snapshot, or without memory for one by
    // position; either way both are told and the action event follows.
    struct Telling {
      const char* name;
      std::function<void(Control&)> call;
    };
    const Telling tellings[] = {
        {"actionRequested", [](Control& c) { c.ActionRequested(); }},
        {"mouseUp", [](Control& c) { c.MouseUp(40, 20); }},
        {"keyDown return", [](Control& c) { c.KeyDown(13); }},
    };
    for (const Telling& telling : tellings) {
      std::vector<workbench::Receiver*> receivers;
      Sweep({.name = className + " " + telling.name + " with receivers",
             .setUp =
                 [&] {
                   Make(className);
                   Decorate(Made());
                   HandleActions(Made());
                   receivers = {&host().MakeReceiver("A"), &host().MakeReceiver("B")};
                   for (workbench::Receiver* r : receivers) Made().Call(kAddReceiver, {r->handle()});
                   if (std::string(telling.name) == "mouseUp") Made().MouseDown(40, 20);
                   if (std::string(telling.name) == "keyDown return") Made().FocusGained();
                   host().ClearLogs();
                 },
             .call = [&] { telling.call(Made()); },
             .check = [&](bool) {
               for (workbench::Receiver* r : receivers) EXPECT_EQ(r->performCount(), 1) << r->name();
               EXPECT_EQ(host().logs().EventNames().size(), 1u) << "the action event";
             }});
    }
  }
}

TEST_F(AllocationFailureSweepTest, LegacyRows) {
  workbench::abi::HostString text = nullptr;
  auto withRows = [&] {
    Make("BevelButton");
    Made().Call(kAddRow, {"A"});
    Made().Call(kAddSeparator);
    Made().Call(kAddRow, {"B"});
    text = host().MakeString("N");
  };
  auto rowCount = [&] {
    int rows = 0;
    for (;; ++rows) {
      const size_t raised = host().logs().raisedExceptions().size();
      Made().Call(kList, {rows});
      if (host().logs().raisedExceptions().size() != raised) return rows;
    }
  };
  // A row without room for its node is not added and its text not held.
  auto added = [&](bool failed) {
    EXPECT_EQ(host().objects().FindString(text)->pluginHolds(), failed ? 0 : 1);
    EXPECT_EQ(rowCount(), failed ? 3 : 4);
  };
  const Case cases[] = {
      {.name = "AddRow", .setUp = withRows, .call = [&] { Made().Call(kAddRow, {text}); }, .check = added},
      {.name = "InsertRow", .setUp = withRows, .call = [&] { Made().Call(kInsertRow, {1, text}); }, .check = added},
      {.name = "AddSeparator",
       .setUp = withRows,
       .call = [&] { Made().Call(kAddSeparator); },
       .check = [&](bool failed) { EXPECT_EQ(rowCount(), failed ? 3 : 4); }},
      {.name = "RemoveRow",
       .setUp = withRows,
       .call = [&] { Made().Call(kRemoveRow, {0}); },
       .check = [&](bool) { EXPECT_EQ(rowCount(), 2); }},
      {.name = "DeleteAllRows",
       .setUp = withRows,
       .call = [&] { Made().Call(kDeleteAllRows); },
       .check = [&](bool) { EXPECT_EQ(rowCount(), 0); }},
      {.name = "List",
       .setUp = withRows,
       .call = [&] { EXPECT_EQ(Made().Call(kList, {2}).text, "B"); }},
      {.name = "List assigned",
       .setUp = withRows,
       .call = [&] { Made().Assign(kList, {2}, text); },
       .check = [&](bool) { EXPECT_EQ(Made().Call(kList, {2}).text, "N"); }},
  };
  for (const Case& c : cases) Sweep({.name = "BevelButton " + c.name, .setUp = c.setUp, .call = c.call, .check = c.check});
}

// The row menu, shown for real and answered from a timeout inside the
// button's nested loop: the press draws, the choice draws again and tells
// the receivers.
// Gives up after about ten seconds, so that a menu that never opens fails
// the run instead of hanging it.
struct Chooser {
  guint source = 0;
  int ticks = 0;
};

gboolean ChooseSecondRow(gpointer data) {
  auto* chooser = static_cast<Chooser*>(data);
  GtkMenu* menu = workbench::FindOpenMenu();
  if (menu == nullptr) {
    if (++chooser->ticks < 1000) return G_SOURCE_CONTINUE;
  } else {
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), workbench::MenuItems(menu).at(2), TRUE);
  }
  chooser->source = 0;
  return G_SOURCE_REMOVE;
}

TEST_F(AllocationFailureSweepTest, RowMenu) {
  workbench::Receiver* receiver = nullptr;
  Chooser chooser;
  Sweep({.name = "BevelButton mouseDown with the row menu",
         .setUp =
             [&] {
               Make("BevelButton");
               Decorate(Made());
               Made().SetInteger("MenuStyle", 1);
               Made().Call(kAddRow, {"A"});
               Made().Call(kAddSeparator);
               Made().Call(kAddRow, {"B"});
               HandleActions(Made());
               receiver = &host().MakeReceiver("R");
               Made().Call(kAddReceiver, {receiver->handle()});
               host().ClearLogs();
               chooser.ticks = 0;
               chooser.source = g_timeout_add(10, ChooseSecondRow, &chooser);
             },
         .call = [&] { EXPECT_TRUE(Made().MouseDown(40, 20)); },
         .check = [&](bool) {
           EXPECT_EQ(chooser.source, 0u) << "the menu was never seen open";
           if (chooser.source != 0) g_source_remove(chooser.source);
           chooser.source = 0;
           EXPECT_EQ(Made().GetInteger("MenuValue"), 2);
           EXPECT_EQ(receiver->performCount(), 1);
           EXPECT_EQ(host().logs().EventNames(), std::vector<std::string>{"Action"});
         }});
}

}  // namespace
