/*
 * Counts the GLib messages logged in this process through one writer function that updates a
 * single shared record. The writer sorts each message by level, keeps the text of the first
 * critical, then either swallows the message or forwards it to GLib's default writer. Nothing is
 * counted until WatchGLibMessages has run.
 */
#include "validator/GLibMessages.h"

#include <gtk/gtk.h>

#include <cstring>

namespace workbench::validate {

GLibMessages& Messages() {
  static GLibMessages messages;
  return messages;
}

namespace {

std::string FieldText(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, key) != 0 || !fields[i].value) continue;
    const auto* text = static_cast<const char*>(fields[i].value);
    // A negative length marks a NUL-terminated string; otherwise exactly that many bytes count.
    return fields[i].length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(fields[i].length));
  }
  return {};
}

// Counts criticals and warnings; criticals are still printed, warnings (the
// host's own text drawing warns about invalid UTF-8 captions) are not.
GLogWriterOutput CountMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  GLibMessages& messages = Messages();
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
    if (messages.criticals++ == 0) {
      messages.firstCritical = FieldText(fields, count, "GLIB_DOMAIN") + ": " + FieldText(fields, count, "MESSAGE");
    }
    return g_log_writer_default(level, fields, count, data);
  }
  if (level & G_LOG_LEVEL_WARNING) {
    ++messages.warnings;
    return G_LOG_WRITER_HANDLED;
  }
  return g_log_writer_default(level, fields, count, data);
}
}  // namespace

void WatchGLibMessages() {
  static bool installed = false;
  // GLib accepts only one g_log_set_writer_func call per program.
  if (installed) return;
  installed = true;
  g_log_set_writer_func(CountMessage, nullptr, nullptr);
}

}  // namespace workbench::validate
