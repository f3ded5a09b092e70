// The entry points of strings: building one from bytes, its encoding,
// the StringData records and the bytes StringGetCString hands out.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/EntryPointSupport.h"

namespace workbench::entry {
namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

std::string EscapedBytes(const std::string& bytes) {
  std::string shown;
  // The unsigned type matters: as a signed char, 0xff would be negative and print as \xffffffff
  // instead of \xff.
  for (unsigned char c : bytes.substr(0, 40)) {
    if (c >= 0x20 && c < 0x7F) {
      shown.push_back(static_cast<char>(c));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    }
  }
  // Exactly 40 bytes are shown whole; from 41 on the text ends in dots.
  return "\"" + shown + (bytes.size() > 40 ? "...\"" : "\"");
}

// The host decodes a new string by the code it is given; the plug-in has no
// business with any code but UTF-8, and what it builds must decode as UTF-8
// unless the host or the program gave it text that did not.
void CheckBuiltText(Host& host, const std::string& text, uint32_t encoding) {
  // Bytes under another code are not held to UTF-8 as well, so one mistake gives one report.
  if (encoding != abi::kEncodingUTF8) {
    host.ReportError(ErrorKind::Encoding, n::kBuildStringWithEncoding,
                     "the string " + EscapedBytes(text) + " was built with the encoding code " + Hex(encoding) +
                         ", not UTF-8 (" + Hex(abi::kEncodingUTF8) + ")");
    return;
  }
  // Once the host has given out text that is not UTF-8, no built string is checked any more, since
  // the plug-in may only be passing such bytes on.
  if (Wired(host).hostGaveNonUtf8Text() || IsUtf8(text)) return;
  const bool guard = text.find(static_cast<char>(kCStringGuardByte)) != std::string::npos;
  host.ReportError(ErrorKind::Encoding, n::kBuildStringWithEncoding,
                   "the bytes " + EscapedBytes(text) + " are not UTF-8" +
                       (guard ? " (0xff is the guard byte after the bytes StringGetCString hands out: read past LenB?)"
                              : ""));
}

HostString BuildStringWithEncoding(const char* bytes, int32_t count, uint32_t encoding) {
  Host* host = Begin(n::kBuildStringWithEncoding);
  if (!host) return nullptr;
  // Null bytes with count 0 are accepted and build the empty string; a negative count, or null
  // bytes with a positive count, is reported and yields null.
  if (count < 0 || (!bytes && count > 0)) {
    host->ReportError(ErrorKind::BadArgument, n::kBuildStringWithEncoding,
                      "bytes " + std::string(bytes ? "given" : "null") + " with count " +
                          std::to_string(count));
    return nullptr;
  }
  // The count alone sets the length, so NUL bytes inside the text are kept.
  std::string text = bytes ? std::string(bytes, static_cast<size_t>(count)) : std::string();
  // This only reports: the string is still built, with the code the plug-in gave.
  CheckBuiltText(*host, text, encoding);
  return Wired(*host).NewPluginString(std::move(text), encoding).handle();
}

uint32_t GetStringEncoding(HostString string) {
  Host* host = Begin(n::kGetStringEncoding);
  if (!host) return 0;
  StringObject* object = StringOf(*host, string, n::kGetStringEncoding);
  return object ? object->encoding() : 0;
}

// ASCII text is also UTF-8, so a request for UTF-8 fits an ASCII string. The reverse fails: asking
// for ASCII from a UTF-8 string does not match.
bool EncodingsMatch(uint32_t wanted, uint32_t own) {
  return wanted == own || (wanted == abi::kEncodingUTF8 && own == abi::kEncodingASCII);
}

HostBooleanResult GetStringData(HostString string, uint32_t encoding, void* stringData) {
  Host* host = Begin(n::kGetStringData);
  if (!host) return 0;
  StringObject* object = StringOf(*host, string, n::kGetStringData);
  if (!object || !CheckOut(*host, stringData, n::kGetStringData)) return Wired(*host).BooleanValue(false);
  // Both cases answer false without a report here, and leave the plug-in's record unwritten.
  if (object->refusesStringData() || !EncodingsMatch(encoding, object->encoding())) {
    return Wired(*host).BooleanValue(false);
  }
  StringDataTable::Record record;
  // A copy of its own, with one byte more for the NUL, so that overwriting it later does not touch
  // the string's bytes.
  record.text = std::make_unique<char[]>(object->bytes().size() + 1);
  std::memcpy(record.text.get(), object->terminated(), object->bytes().size() + 1);
  record.description = "String " + object->Describe();
  record.string = object->handle();
  for (size_t i = 0; i < record.sentinel.size(); ++i) {
    // i + 8 is the byte's offset within the plug-in's record, so each sentinel byte has a
    // different value and swapped or shifted bytes show up too.
    record.sentinel[i] = static_cast<unsigned char>(kSentinelBase ^ (i + 8));
  }
  auto* bytes = static_cast<unsigned char*>(stringData);
  const char* text = record.text.get();
  // Writes the address of the copy, not its characters. The address stays valid after HandOut
  // takes the record, because moving the owner does not move the buffer.
  std::memcpy(bytes + abi::string_data::kText, &text, sizeof text);
  std::memcpy(bytes + abi::string_data::kHostOwned, record.sentinel.data(), record.sentinel.size());
  Wired(*host).stringData().HandOut(std::move(record));
  return Wired(*host).BooleanValue(true);
}

void DisposeStringData(void* stringData) {
  Host* host = Begin(n::kDisposeStringData);
  if (!host || !CheckOut(*host, stringData, n::kDisposeStringData)) return;
  const auto* bytes = static_cast<const unsigned char*>(stringData);
  const char* text;
  std::memcpy(&text, bytes + abi::string_data::kText, sizeof text);
  // Only what "PluginGetStringData" handed out may come back, once, while
  // its string lives.
  if (!text) {
    host->ReportError(ErrorKind::StringData, n::kDisposeStringData,
                      "a record that \"PluginGetStringData\" never filled (its text address is null) was given back");
    return;
  }
  // The lookup compares addresses only and reads nothing through `text`, so a stray address can be
  // looked up too.
  const StringDataTable::Record* record = host->stringData().Find(text);
  if (!record) {
    host->ReportError(ErrorKind::StringData, n::kDisposeStringData,
                      host->stringData().WasRetired(text)
                          ? "a text was given back twice"
                          : "a text the host never handed out was given back (for a string it never built?)");
    return;
  }
  // No return here: the sentinel is still compared and the record retired, so giving the same text
  // back again is reported as a second time.
  if (record->stringEnded) {
    host->ReportError(ErrorKind::StringData, n::kDisposeStringData,
                      "the text of " + record->description +
                          " was given back after the last hold on its string ended");
  }
  // Has to come before Retire, which erases the entry `record` points to.
  if (std::memcmp(bytes + abi::string_data::kHostOwned, record->sentinel.data(), record->sentinel.size()) != 0) {
    host->ReportError(ErrorKind::StringData, n::kDisposeStringData,
                      "the host-owned bytes 8-39 of " + record->description + " were changed");
  }
  Wired(*host).stringData().Retire(text);
}

// Makes no StringData record, so the table does not know these bytes and DisposeStringData would
// report their address as never handed out.
const char* StringGetCString(HostString string) {
  Host* host = Begin(n::kStringGetCString);
  if (!host) return nullptr;
  StringObject* object = StringOf(*host, string, n::kStringGetCString);
  return object ? object->HandedOutBytes() : nullptr;
}

}  // namespace

// The functions above have internal linkage, so this is where they become reachable; a new one
// needs its own line here to be answered.
void AnswerStringEntryPoints(n::EntryPointFunctions& functions) {
  functions.Answer<n::kBuildStringWithEncoding>(BuildStringWithEncoding);
  functions.Answer<n::kGetStringEncoding>(GetStringEncoding);
  functions.Answer<n::kGetStringData>(GetStringData);
  functions.Answer<n::kDisposeStringData>(DisposeStringData);
  functions.Answer<n::kStringGetCString>(StringGetCString);
}

}  // namespace workbench::entry
