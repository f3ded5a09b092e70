// The playground: a real GTK window in which every registered class lives,
// one instance each, in its own widget at its default size, driven the way
// the host drives controls.
//
// The window feeds the host loop (HostLoop.h), which decides what each
// control hears: button press, motion, release, key press, focus in and
// out, enter and leave (positions in the coordinates of the control's
// bounds), a 60 Hz tick that sets the host's tick clock from the monotonic
// clock, and the widget's frames, each a turn that redraws the control if
// it asked. What the control draws at once through "REALGetControlGraphics"
// lands on its screen, which the widget shows.
// Beside the controls: the event log (each event raised, its arguments and
// the answer the user chose for its handler) and a property inspector for
// the selected control that lists its properties by group as the records
// publish them and edits them.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/HostLoop.h"

namespace workbench {

class Playground {
 public:
  // One hosted control and its widget.
  struct Hosted {
    Playground* playground = nullptr;
    Control* control = nullptr;
    GtkWidget* frame = nullptr;
    GtkWidget* area = nullptr;    // the control's box: shows its screen, takes input
    GtkWidget* listLabel = nullptr;  // its row in the instance list
    size_t screenDrawings = 0;    // "REALGetControlGraphics" Graphics seen so far
    bool painted = false;         // the widget has shown the control once
  };

  // `host` must have loaded the plug-in and outlive the playground.
  explicit Playground(Host& host);
  ~Playground();
  Playground(const Playground&) = delete;
  Playground& operator=(const Playground&) = delete;

  // Makes the window and one instance of every registered class. False,
  // with a message, when GTK has no display.
  bool Build(std::string* error);
  void Show();
  // Runs GTK's main loop until the window is closed (Ctrl+Q and Ctrl+W
  // close it too).
  void Run();

  // Null once the window is closed.
  GtkWidget* window() const { return window_; }
  const std::vector<std::unique_ptr<Hosted>>& hosted() const { return hosted_; }
  Hosted* Find(const std::string& className) const;

  // The event log, oldest first, one line per raised event (none for the
  // events raised while the log was paused).
  const std::vector<std::string>& log() const { return log_; }
  // The log as the window shows it and the file gets it: a line that
  // repeats the one before it counts there ("...  ×12").
  std::vector<std::string> shownLog() const;
  // While paused the log takes in no line; resumed, it says how many
  // events it left out.
  void PauseLog(bool paused);
  bool logPaused() const { return logPaused_; }
  void ClearLog();
  // Also writes the log, as shown, to `path` (truncated first): each line
  // once it is complete, the last one when the playground ends. False,
  // with a message naming the path, when the file cannot be written.
  bool SetLogFile(const std::string& path, std::string* error);
  // What the program's handler of a Boolean event answers.
  void SetHandlerResult(Hosted& hosted, const std::string& eventName, bool result);
  bool HandlerResult(const Hosted& hosted, const std::string& eventName) const;

  // Selects a control for the inspector; calls nothing in the control.
  void Select(Hosted& hosted);
  Hosted* selected() const { return selected_; }
  // The instance list beside the inspector: one row per control, in the
  // order of hosted(); choosing a row selects that control.
  GtkWidget* instanceList() const { return instanceList_; }
  // The inspector's scrolled window.
  GtkWidget* inspectorScroll() const { return inspectorScroll_; }
  // The properties the inspector lists for the selected control, in its
  // order, and the editor of one of them (null when not listed).
  std::vector<std::string> InspectedProperties() const;
  GtkWidget* EditorOf(const std::string& property) const;
  // The editor of one of the host's own rows ("Enabled", "Visible",
  // "Width", "Height").
  GtkWidget* HostEditorOf(const std::string& name) const;

  // The host loop every input, tick and redraw goes through.
  HostLoop& loop() { return loop_; }

  // What the window does after any call into a control: takes in the events
  // it raised, asks for a frame when the control wants a redraw or drew at
  // once, and refreshes the inspector.
  void AfterCall(Hosted& hosted);
  // A redraw the host decides on itself (after a property change): one
  // frame asked for and one refresh of the inspector, as after any call.
  void RequestRedraw(Hosted& hosted);
  // How many frames of a control's box the window asked for, and how many
  // times the inspector asked its getters again, since it was made.
  size_t framesQueued() const { return framesQueued_; }
  size_t inspectorRefreshes() const { return inspectorRefreshes_; }
  // The host's Visible and Enabled of a control, as the inspector sets
  // them: a hidden control is not drawn and hears nothing, a disabled one
  // gets no focus (HostLoop::SetVisible, SetEnabled).
  enum class HostState { Visible, Enabled };
  void SetHostState(Hosted& hosted, HostState state, bool on);
  // One step of the 60 Hz tick.
  void Tick();
  // Stops and restarts the tick (a screenshot wants a still picture).
  void PauseTicks(bool paused) { ticksPaused_ = paused; }

  // The look chooser over the window: a GTK theme by name (one GTK has),
  // its dark variant (when the theme has one) and the window scale (1, 2
  // or 3; X11 only), applied at once: every control is drawn again. False
  // for a theme or scale the chooser does not offer.
  bool SetLook(const std::string& theme, bool dark, int scale);

  // A PNG of the window as the X server shows it.
  bool WriteScreenshot(const std::string& path) const;

 private:
  struct PropertyRow;
  struct LogEntry {
    std::string line;
    int count = 1;
    std::string Shown() const;
  };
  friend struct PlaygroundSignals;
  friend struct PropertyEditors;

  void Paint(Hosted& hosted, cairo_t* cr);
  void ShowAfterCall(Hosted& hosted, bool frameWanted);
  void AfterLoopCall(Control& control);
  void ApplyBounds(Hosted& hosted, int width, int height);
  void UpdateFocusability(Hosted& hosted);

  void BuildControls(GtkWidget* grid);
  GtkWidget* BuildSidePanel();
  GtkWidget* BuildAppearanceBar();
  bool ApplyLook();
  void AddShortcuts();
  void WindowGone();
  GtkWidget* BuildInstanceList();
  GtkWidget* BuildInspector();
  GtkWidget* BuildLogPanel();
  void AddInstanceRow(Hosted& hosted);
  void ShowStateInList(Hosted& hosted);
  void ShowSelectionInList();
  Hosted& HostControl(const ClassInfo& info);
  void EmbedControlWidget(Hosted& hosted);
  void ConfigureInitialState(Hosted& hosted);
  void HandleEveryEvent(Hosted& hosted);
  void TakeNewEvents();
  void AddLogLine(const std::string& line);
  void ShowLastEntry(bool replace);
  void WriteToLogFile(const LogEntry& entry);
  void CloseLogFile();
  std::string DescribeEvent(const RaisedEvent& event) const;

  void RebuildInspector();
  void RefreshInspector();
  void AddHostRows(GtkWidget* grid, int& row);
  void AddPropertyRows(GtkWidget* grid, int& row);
  void AddEventRows(GtkWidget* grid, int& row);
  void AddLegacyRowEditor(GtkWidget* grid, int& row);
  GtkWidget* EditorFor(const PropertyInfo& property, PropertyRow& row);
  Picture* SamplePicture(int index);
  Menu* SampleMenu(MenuKind kind);
  const Menu* RunSampleMenu(const Menu& menu);

  Host& host_;
  HostLoop loop_;
  GtkWidget* window_ = nullptr;
  GtkWidget* inspector_ = nullptr;     // the grid of the selected control's rows
  GtkWidget* inspectorTitle_ = nullptr;
  GtkWidget* inspectorScroll_ = nullptr;
  GtkWidget* instanceList_ = nullptr;  // one row per hosted control, in order
  GtkWidget* themeChooser_ = nullptr;
  GtkWidget* darkSwitch_ = nullptr;
  GtkWidget* scaleChooser_ = nullptr;
  bool applyingLook_ = false;
  GtkTextBuffer* logBuffer_ = nullptr;
  GtkWidget* logView_ = nullptr;
  guint tickSource_ = 0;
  std::vector<std::unique_ptr<Hosted>> hosted_;
  Hosted* selected_ = nullptr;
  std::vector<std::unique_ptr<PropertyRow>> rows_;
  bool refreshing_ = false;
  size_t framesQueued_ = 0;
  size_t inspectorRefreshes_ = 0;
  bool ticksPaused_ = false;
  size_t eventsTaken_ = 0;
  std::vector<std::string> log_;
  std::vector<LogEntry> logEntries_;
  GtkTextMark* lastEntryStart_ = nullptr;  // where the last entry's text starts
  GtkWidget* pauseButton_ = nullptr;
  bool logPaused_ = false;
  size_t eventsWhilePaused_ = 0;
  std::ofstream logFile_;
  std::map<std::pair<const Control*, std::string>, bool> handlerResults_;
  std::map<const Control*, std::vector<std::string>> legacyRows_;
  std::vector<Picture*> samplePictures_;
  std::map<MenuKind, Menu*> sampleMenus_;
};

}  // namespace workbench
