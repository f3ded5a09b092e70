// The event log: each event a control raised, with its arguments and the
// answer the user chose for its handler.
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

// Parameter names come from the event's declaration and values from the raised event, so a Boolean
// event may read "Canvas: MouseDown(X = 5, Y = 7)  -> True". An argument beyond the declared names
// shows its value alone.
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
        HostItem* item = host_.FindItem(arg.handle);
        const bool menu = item && (item->kind() == ObjectKind::MenuItem || item->kind() == ObjectKind::DesktopMenuItem);
        // A menu item is shown by its quoted text, any other known object by its description, and
        // a handle the host has no item for as Nil.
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

void Playground::TakeNewEvents() {
  const std::vector<RaisedEvent>& events = host_.eventLog();
  // A host log shorter than the count already taken must have been emptied, so reading starts
  // again from its beginning.
  if (eventsTaken_ > events.size()) eventsTaken_ = 0;
  for (; eventsTaken_ < events.size(); ++eventsTaken_) {
    const std::string line = DescribeEvent(events[eventsTaken_]);
    log_.push_back(line);
    // The line is kept in the log even while there is no text view to show it.
    if (!logBuffer_) continue;
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(logBuffer_, &end);
    gtk_text_buffer_insert(logBuffer_, &end, (line + "\n").c_str(), -1);
    gtk_text_buffer_get_end_iter(logBuffer_, &end);
    // Scrolling needs a mark, and this one is deleted after use so that they don't pile up, one
    // for each logged line.
    GtkTextMark* mark = gtk_text_buffer_create_mark(logBuffer_, nullptr, &end, FALSE);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(logView_), mark);
    gtk_text_buffer_delete_mark(logBuffer_, mark);
  }
}

}  // namespace workbench
