// Reading what each property of a fresh instance holds.
#include "catalog/Defaults.h"

#include <cstdio>

namespace workbench {
namespace {

// Two sets of answers for the host's default-control entry points. A
// property that reads differently under the two takes its value from the
// host, and the page says so instead of printing either answer.
struct HostDefaults {
  std::string caption;
  std::string font;
  uint32_t fontSize = 0;
};

// The two sets must differ in every field. A field with the same answer in both would make a
// property that follows the host look like one with a fixed default.
const HostDefaults kFirstDefaults{"first default caption", "First Default Font", 11};
const HostDefaults kSecondDefaults{"second default caption", "Second Default Font", 13};

void Apply(HostOptions& options, const HostDefaults& defaults) {
  options.defaultCaption = defaults.caption;
  options.defaultFont = defaults.font;
  options.defaultFontSize = defaults.fontSize;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsDesignerNumber(const std::string& entry) { return entry.rfind("=#", 0) == 0; }

std::string IntegerText(const PropertyInfo& property, int32_t value) {
  if (property.type == "Color") {
    // Only the low 24 bits are printed, always as six digits: 255 gives 0x0000FF and -1 gives
    // 0xFFFFFF.
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(value) & 0xFFFFFFu);
    return text;
  }
  const std::vector<std::string>& entries = property.enumEntries;
  // With the entries East and West, 1 prints West, while 2 and -1 print as plain numbers. A
  // property without entries always prints the number.
  const bool inRange = value >= 0 && static_cast<size_t>(value) < entries.size();
  if (!inRange) return std::to_string(value);
  const std::string& entry = entries[static_cast<size_t>(value)];
  // Designer numbers are labels the host looks up; the value is the index.
  if (IsDesignerNumber(entry)) return std::to_string(value) + " (" + entry + ")";
  return entry;
}

std::string SingleText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string DoubleText(double value) {
  char text[32];
  // Fifteen digits keep 0.1 as 0.1; seventeen would show 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string ObjectText(const HostRef& object) { return object ? "an object" : "none"; }

std::vector<std::string> ReadInstance(Host& host, const ClassInfo& info) {
  Control& control = host.Create(info.name);
  std::vector<std::string> values;
  // Values are added in the order of the properties, so their positions match those the catalogue
  // looks up.
  for (const PropertyInfo& property : info.properties) values.push_back(FormatValue(control, property));
  host.Destroy(control);
  return values;
}

std::vector<std::vector<std::string>> ReadEveryClass(Host& host) {
  std::vector<std::vector<std::string>> values;
  for (const ClassInfo& info : host.registry().classes()) values.push_back(ReadInstance(host, info));
  return values;
}

// What to write for a value that follows the host's answers.
std::string HostDerived(const std::string& underFirst) {
  // The comparison is with formatted text, so the known answers are formatted the same way first:
  // quoted for texts, and in both number forms for the size, since a property may hold it as a
  // floating-point or an integer value.
  if (underFirst == Quoted(kFirstDefaults.caption)) return "the host's default control caption";
  if (underFirst == Quoted(kFirstDefaults.font)) return "the host's default control font";
  if (underFirst == SingleText(static_cast<float>(kFirstDefaults.fontSize)) ||
      underFirst == std::to_string(kFirstDefaults.fontSize)) {
    return "the host's default control font size";
  }
  return "set by the host";
}

}  // namespace

std::string FormatValue(Control& control, const PropertyInfo& property) {
  switch (property.kind) {
    case ValueKind::Integer:
      return IntegerText(property, control.GetInteger(property.name));
    case ValueKind::Boolean:
      return control.GetBoolean(property.name) ? "True" : "False";
    case ValueKind::Single:
      return SingleText(control.GetSingle(property.name));
    case ValueKind::Double:
      return DoubleText(control.GetDouble(property.name));
    case ValueKind::String:
      return Quoted(control.GetString(property.name));
    case ValueKind::Object:
      return ObjectText(control.GetObject(property.name));
  }
  // Reached only if kind holds a value outside the cases above.
  return {};
}

std::vector<std::vector<std::string>> ReadDefaults(Host& host) {
  // This is a copy, because Apply overwrites the host's options in place; it is put back once both
  // passes are done.
  const HostOptions saved = host.options();
  Apply(host.options(), kFirstDefaults);
  std::vector<std::vector<std::string>> defaults = ReadEveryClass(host);
  Apply(host.options(), kSecondDefaults);
  // New instances are created for this pass, so they meet the second set of answers from the
  // start. Both passes walk the same registry, which lets the results be compared position by
  // position.
  const std::vector<std::vector<std::string>> underSecond = ReadEveryClass(host);
  host.options() = saved;
  for (size_t c = 0; c < defaults.size(); ++c) {
    for (size_t p = 0; p < defaults[c].size(); ++p) {
      // A caption that reads as the first set's caption and then as the second's is replaced by a
      // description; a value that is equal in both passes is kept as the default.
      if (defaults[c][p] != underSecond[c][p]) defaults[c][p] = HostDerived(defaults[c][p]);
    }
  }
  return defaults;
}

}  // namespace workbench
