// The event log: each event a control raised, with its arguments and the
// answer the user chose for its handler. A line that repeats the one before
// it is counted on that line instead ("MouseDrag(X = 3, Y = 4)  ×12"); the
// log can be paused (what is raised meanwhile is counted, not shown) and
// written to a file as it is shown.
#include <cerrno>
#include <cstring>
#include <sstream>

#include "playground/PlaygroundInternal.h"

namespace workbench {

// The answer goes to two places: the map, which HandlerResult reads back, and the control's
// handler, which is replaced so that the next event gets the new answer.
void Playground::SetHandlerResult(Hosted& hosted, const std::string& eventName, bool result) {
  handlerResults_[{hosted.control, eventName}] = result;
  hosted.control->Handle(eventName, EventScript{result, {}});
}

bool Playground::HandlerResult(const Hosted& hosted, const std::string& eventName) const {
  // Looks up without inserting, and an event nobody has set an answer for counts as False.
  const auto found = handlerResults_.find({hosted.control, eventName});
  return found != handlerResults_.end() && found->second;
}

std::string Playground::DescribeEvent(const RaisedEvent& event) const {
  const Signature signature = ParseDeclaration(event.declaration);
  std::ostringstream line;
  line << event.className << ": " << event.name;
  if (!event.args.empty()) {
    line << "(";
    for (size_t i = 0; i < event.args.size(); ++i) {
      if (i) line << ", ";
      if (i < signature.paramNames.size()) line << signature.paramNames[i] << " = ";
      const EventArg& arg = event.args[i];
      if (arg.kind == ParamKind::Object) {
        HostItem* item = host_.objects().Find(arg.handle);
        const bool menu = item && (item->kind() == ObjectKind::MenuItem || item->kind() == ObjectKind::DesktopMenuItem);
        line << (menu ? "\"" + static_cast<Menu*>(item)->text() + "\"" : item ? item->Describe() : "Nil");
      } else if (arg.kind == ParamKind::Boolean) {
        line << (arg.integer ? "True" : "False");
      } else {
        line << arg.integer;
      }
    }
    line << ")";
  }
  if (signature.result == ResultKind::Boolean) line << "  -> " << (event.result ? "True" : "False");
  return line.str();
}

std::string Playground::LogEntry::Shown() const {
  return count > 1 ? line + "  \u00d7" + std::to_string(count) : line;
}

std::vector<std::string> Playground::shownLog() const {
  std::vector<std::string> lines;
  for (const LogEntry& entry : logEntries_) lines.push_back(entry.Shown());
  return lines;
}

void Playground::TakeNewEvents() {
  const std::vector<RaisedEvent>& events = host_.logs().events();
  if (eventsTaken_ > events.size()) eventsTaken_ = 0;
  for (; eventsTaken_ < events.size(); ++eventsTaken_) {
    if (logPaused_) {
      ++eventsWhilePaused_;
      continue;
    }
    const std::string line = DescribeEvent(events[eventsTaken_]);
    log_.push_back(line);
    AddLogLine(line);
  }
}

// A line like the last one counts on it; any other starts a new entry, and
// the entry before it is complete and goes to the file.
void Playground::AddLogLine(const std::string& line) {
  if (!logEntries_.empty() && logEntries_.back().line == line) {
    ++logEntries_.back().count;
    ShowLastEntry(true);
    return;
  }
  if (!logEntries_.empty()) WriteToLogFile(logEntries_.back());
  logEntries_.push_back(LogEntry{line, 1});
  ShowLastEntry(false);
}

// Writes the last entry at the end of the view, in place of its earlier
// text when `replace`, and keeps it in sight.
void Playground::ShowLastEntry(bool replace) {
  if (!logBuffer_) return;
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(logBuffer_, &end);
  if (replace && lastEntryStart_) {
    GtkTextIter start;
    gtk_text_buffer_get_iter_at_mark(logBuffer_, &start, lastEntryStart_);
    gtk_text_buffer_delete(logBuffer_, &start, &end);
    gtk_text_buffer_get_end_iter(logBuffer_, &end);
  }
  if (lastEntryStart_) {
    gtk_text_buffer_move_mark(logBuffer_, lastEntryStart_, &end);
  } else {
    lastEntryStart_ = gtk_text_buffer_create_mark(logBuffer_, nullptr, &end, TRUE);
  }
  gtk_text_buffer_insert(logBuffer_, &end, (logEntries_.back().Shown() + "\n").c_str(), -1);
  gtk_text_buffer_get_end_iter(logBuffer_, &end);
  GtkTextMark* mark = gtk_text_buffer_create_mark(logBuffer_, nullptr, &end, FALSE);
  gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(logView_), mark);
  gtk_text_buffer_delete_mark(logBuffer_, mark);
}

void Playground::PauseLog(bool paused) {
  if (paused == logPaused_) return;
  TakeNewEvents();
  logPaused_ = paused;
  if (pauseButton_ && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(pauseButton_)) != paused) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(pauseButton_), paused);
  }
  if (paused || eventsWhilePaused_ == 0) return;
  std::string line = "(";
  line += std::to_string(eventsWhilePaused_);
  line += eventsWhilePaused_ == 1 ? " event" : " events";
  line += " not logged while paused)";
  AddLogLine(line);
  eventsWhilePaused_ = 0;
}

void Playground::ClearLog() {
  if (!logEntries_.empty()) WriteToLogFile(logEntries_.back());
  log_.clear();
  logEntries_.clear();
  if (logBuffer_) gtk_text_buffer_set_text(logBuffer_, "", -1);
}

bool Playground::SetLogFile(const std::string& path, std::string* error) {
  logFile_.open(path, std::ios::out | std::ios::trunc);
  if (!logFile_) {
    if (error) *error = "cannot write the event log " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Playground::WriteToLogFile(const LogEntry& entry) {
  if (!logFile_.is_open()) return;
  logFile_ << entry.Shown() << "\n";
  logFile_.flush();
}

// The last entry may still grow; it goes to the file when the log ends.
void Playground::CloseLogFile() {
  if (!logFile_.is_open()) return;
  if (!logEntries_.empty()) WriteToLogFile(logEntries_.back());
  logFile_.close();
}

}  // namespace workbench
