/*
 * Keeps the running callback's class and name as tab-separated text in a buffer the caller
 * supplies, and parses such text back. Noting does nothing until a buffer is set.
 */
#include "host/CallbackNote.h"

#include <algorithm>
#include <cstring>

namespace workbench {
namespace {

char* gNote = nullptr;
size_t gNoteSize = 0;

}  // namespace

void KeepCallbackNoteIn(char* buffer, size_t size) {
  gNote = size > 0 ? buffer : nullptr;
  gNoteSize = gNote ? size : 0;
  if (gNote) gNote[0] = '\0';
}

void NoteCallback(const std::string& className, const std::string& callback) {
  if (!gNote) return;
  const std::string note = className.empty() ? std::string() : className + "\t" + callback;
  // One byte stays free for the NUL: with size 6, "Button", a tab and "Redraw" shrink to "Butto",
  // which has no tab and so reads back as no callback.
  const size_t length = std::min(note.size(), gNoteSize - 1);
  std::memcpy(gNote, note.data(), length);
  gNote[length] = '\0';
}

bool ReadCallbackNote(const char* buffer, size_t size, std::string& className, std::string& callback) {
  if (!buffer || size == 0) return false;
  const std::string note(buffer, strnlen(buffer, size));
  const size_t tab = note.find('\t');
  if (tab == std::string::npos || tab == 0) return false;
  className = note.substr(0, tab);
  callback = note.substr(tab + 1);
  return true;
}

}  // namespace workbench
