/*
 * Writes what a host lists for its plug-in in two forms: indented text for reading and JSON for
 * programs. Both entry points print the plug-in versions first and then go through host.classes()
 * in order, handing each class to a printer for that form. The two printers share GroupsInOrder,
 * so properties appear under the same groups in the same order in both. Nothing here changes the
 * host; the output goes straight to the caller's stream.
 */
#include "workbench/Catalog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace workbench {
namespace {

// The longest result, 0x with sixteen digits and the terminator, takes 19 of the 32 bytes. The
// cast makes the argument fit %llx on platforms where uint64_t is a different type.
std::string Hex(uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

// ---------------------------------------------------------------------------
// Plain text

std::string AttributeText(const std::vector<AttributeInfo>& attributes) {
  // An attribute without a value prints as its name alone, so A with value 1 and a bare B give "A
  // = 1, B". Values are written as they stand, with no escaping.
  std::string text;
  for (const AttributeInfo& attribute : attributes) {
    if (!text.empty()) text += ", ";
    text += attribute.name;
    if (attribute.value) text += " = " + *attribute.value;
  }
  return text;
}

std::string ListText(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ", ";
    text += item;
  }
  return text;
}

// Lists each group once, placed by its first property. The search is linear, and the order would
// be lost in a sorted set.
std::vector<std::string> GroupsInOrder(const ClassInfo& info) {
  std::vector<std::string> groups;
  for (const auto& property : info.properties) {
    if (std::find(groups.begin(), groups.end(), property.group) == groups.end()) {
      groups.push_back(property.group);
    }
  }
  return groups;
}

// The two header lines are written for every class. The attribute line and each section appear
// only when they have something to list, and the count in a section's title is that of the whole
// record.
void PrintClassText(std::ostream& out, const ClassInfo& info) {
  out << info.registrationIndex << ". " << info.name << "  (" << (info.IsDesktop() ? "Desktop" : "classic")
      << ", flags " << Hex(info.flags) << ")\n";
  out << "   pictures " << info.toolbarPicture << " / " << info.toolbarDownPicture << ", default size "
      << info.defaultWidth << " x " << info.defaultHeight << ", dataSize " << info.dataSize << "\n";
  if (!info.attributes.empty()) out << "   attributes: " << AttributeText(info.attributes) << "\n";

  if (!info.properties.empty()) {
    out << "   properties (" << info.properties.size() << "):\n";
    // Goes through all properties once per group, so members scattered in the record are gathered
    // under one title and keep their record order.
    for (const std::string& group : GroupsInOrder(info)) {
      out << "     " << group << "\n";
      for (const auto& property : info.properties) {
        if (property.group != group) continue;
        out << "       " << property.name << " As " << property.type << ", flags " << property.flags;
        if (!property.enumEntries.empty()) out << ", entries " << ListText(property.enumEntries);
        if (!property.attributes.empty()) out << ", attributes " << AttributeText(property.attributes);
        out << "\n";
      }
    }
  }
  if (!info.methods.empty()) {
    out << "   methods (" << info.methods.size() << "):\n";
    for (const auto& method : info.methods) {
      // Tells whether the method also has a function for being assigned to; the JSON form gives
      // the same fact as "assignable".
      out << "     " << method.declaration << "  [assignment form: "
          << (method.assignFunction ? "yes" : "no") << "]";
      if (!method.attributes.empty()) out << ", attributes " << AttributeText(method.attributes);
      out << "\n";
    }
  }
  if (!info.events.empty()) {
    out << "   events (" << info.events.size() << "):\n";
    for (const auto& event : info.events) {
      out << "     " << event.declaration;
      if (!event.attributes.empty()) out << "  attributes " << AttributeText(event.attributes);
      out << "\n";
    }
  }
  if (!info.enums.empty()) {
    out << "   enumerations (" << info.enums.size() << "):\n";
    for (const auto& enumeration : info.enums) {
      out << "     " << enumeration.name << " As " << enumeration.type << ", flags " << enumeration.flags
          << ": " << ListText(enumeration.entries) << "\n";
    }
  }
}

// ---------------------------------------------------------------------------
// JSON

std::string Json(const std::string& text) {
  std::string out = "\"";
  // Reading the bytes as unsigned keeps those from 128 up out of the control-character test below,
  // so multi-byte UTF-8 text goes through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          // Holds the six characters of the escape and its terminator.
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string Json(const std::vector<std::string>& items) {
  std::string out = "[";
  // The separator goes before each item but the first, so an empty list gives [] and no comma
  // trails.
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Json(items[i]);
  return out + "]";
}

std::string Json(const std::vector<AttributeInfo>& attributes) {
  std::string out = "[";
  for (size_t i = 0; i < attributes.size(); ++i) {
    out += (i ? ", " : "");
    // A missing value is written as null, which keeps it apart from an empty string, written as
    // "".
    out += "{\"name\": " + Json(attributes[i].name) + ", \"value\": " +
           (attributes[i].value ? Json(*attributes[i].value) : "null") + "}";
  }
  return out + "]";
}

// The caller says whether this is the last class, because JSON allows no comma after the last
// element of an array.
void PrintClassJson(std::ostream& out, const ClassInfo& info, bool last) {
  out << "    {\n";
  out << "      \"name\": " << Json(info.name) << ",\n";
  out << "      \"index\": " << info.registrationIndex << ",\n";
  out << "      \"desktop\": " << (info.IsDesktop() ? "true" : "false") << ",\n";
  // Written as a decimal number, since JSON has no hexadecimal form; the text catalogue shows the
  // same flags in hex.
  out << "      \"flags\": " << info.flags << ",\n";
  out << "      \"toolbarPicture\": " << info.toolbarPicture << ",\n";
  out << "      \"toolbarDownPicture\": " << info.toolbarDownPicture << ",\n";
  out << "      \"defaultWidth\": " << info.defaultWidth << ",\n";
  out << "      \"defaultHeight\": " << info.defaultHeight << ",\n";
  out << "      \"dataSize\": " << info.dataSize << ",\n";
  out << "      \"attributes\": " << Json(info.attributes) << ",\n";
  // Properties are nested under their groups instead of forming one flat array, so a reader gets
  // the group order without working it out.
  out << "      \"propertyGroups\": [";
  const auto groups = GroupsInOrder(info);
  for (size_t g = 0; g < groups.size(); ++g) {
    out << (g ? "," : "") << "\n        {\"group\": " << Json(groups[g]) << ", \"properties\": [";
    // The comma cannot depend on the loop's position here, because properties of other groups are
    // skipped; the flag marks the first one written in this group.
    bool first = true;
    for (const auto& property : info.properties) {
      if (property.group != groups[g]) continue;
      out << (first ? "" : ",") << "\n          {\"name\": " << Json(property.name)
          << ", \"type\": " << Json(property.type) << ", \"flags\": " << property.flags
          << ", \"entries\": " << Json(property.enumEntries)
          << ", \"attributes\": " << Json(property.attributes) << "}";
      first = false;
    }
    out << "]}";
  }
  // An empty array closes on the same line as []; a filled one closes on a line of its own. The
  // methods, events and enumerations follow the same pattern.
  out << (groups.empty() ? "],\n" : "\n      ],\n");
  out << "      \"methods\": [";
  for (size_t i = 0; i < info.methods.size(); ++i) {
    const auto& method = info.methods[i];
    out << (i ? "," : "") << "\n        {\"declaration\": " << Json(method.declaration)
        << ", \"assignable\": " << (method.assignFunction ? "true" : "false")
        << ", \"attributes\": " << Json(method.attributes) << "}";
  }
  out << (info.methods.empty() ? "],\n" : "\n      ],\n");
  out << "      \"events\": [";
  for (size_t i = 0; i < info.events.size(); ++i) {
    const auto& event = info.events[i];
    out << (i ? "," : "") << "\n        {\"declaration\": " << Json(event.declaration)
        << ", \"attributes\": " << Json(event.attributes) << "}";
  }
  out << (info.events.empty() ? "],\n" : "\n      ],\n");
  out << "      \"enumerations\": [";
  for (size_t i = 0; i < info.enums.size(); ++i) {
    const auto& enumeration = info.enums[i];
    out << (i ? "," : "") << "\n        {\"name\": " << Json(enumeration.name)
        << ", \"type\": " << Json(enumeration.type) << ", \"flags\": " << enumeration.flags
        << ", \"entries\": " << Json(enumeration.entries) << "}";
  }
  // The enumerations are the last member of the object, so no comma follows the bracket in either
  // case.
  out << (info.enums.empty() ? "]\n" : "\n      ]\n");
  out << "    }" << (last ? "" : ",") << "\n";
}

}  // namespace

// The versions share the first line, separated by blanks; the class count follows, and a blank
// line ends each class.
void WriteCatalogText(const Host& host, std::ostream& out) {
  out << "plug-in version";
  for (int32_t version : host.pluginVersions()) out << " " << version;
  out << "\n" << host.classes().size() << " classes\n\n";
  for (const ClassInfo& info : host.classes()) {
    PrintClassText(out, info);
    out << "\n";
  }
}

// Builds one object with the versions and the classes. Numbers and brackets are written directly,
// while text taken from the records goes through Json for its quotes and escapes.
void WriteCatalogJson(const Host& host, std::ostream& out) {
  const auto& classes = host.classes();
  out << "{\n  \"pluginVersions\": [";
  for (size_t i = 0; i < host.pluginVersions().size(); ++i) {
    out << (i ? ", " : "") << host.pluginVersions()[i];
  }
  out << "],\n  \"classes\": [\n";
  // The comparison with i + 1 is true for the final class only; with no classes the loop does not
  // run and the array stays empty.
  for (size_t i = 0; i < classes.size(); ++i) PrintClassJson(out, classes[i], i + 1 == classes.size());
  out << "  ]\n}\n";
}

}  // namespace workbench
