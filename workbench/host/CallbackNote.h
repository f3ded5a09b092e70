// Which callback of which class this process is running, kept where another
// process can read it after this one died: the validator reads a crashed or
// hung case's note to say which callback it died in.
#pragma once

#include <cstddef>
#include <string>

namespace workbench {

// From now on the note is kept in `buffer` (`size` bytes, which the reader
// shares); null stops it.
void KeepCallbackNoteIn(char* buffer, size_t size);

// Sets the note to the callback now running ("CLASS\tCALLBACK"); empty names
// clear it (no callback runs).
void NoteCallback(const std::string& className, const std::string& callback);

// Reads a note: false when it names no callback.
bool ReadCallbackNote(const char* buffer, size_t size, std::string& className, std::string& callback);

}  // namespace workbench
