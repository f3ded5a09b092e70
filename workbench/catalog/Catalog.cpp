/*
 * Writes the classes registered with a host to a stream, either as indented text for people or as
 * a single JSON object. Both writers walk the registry in registration order, skip the classes
 * that the view filters out, and hand each class on together with its position in the registry.
 * That position and a property's position in its class are the only link to the defaults in the
 * view, so neither may be replaced by a count of what was printed. The text form shows
 * declarations as recorded, while the JSON form also splits them with ParseDeclaration.
 */
#include "catalog/Catalog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/Json.h"

namespace workbench {
namespace {

std::string Hex(uint64_t value) {
  // The longest result is "0x", 16 digits and the terminator, 19 bytes in all. The cast makes the
  // argument match %llx whatever type uint64_t stands for on the platform.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

// ---------------------------------------------------------------------------
// Plain text

// An attribute value without the quotes that make it a text in the records
// ("\"DesktopLamp\"" -> DesktopLamp); other values as they are.
std::string Unquoted(const std::string& value) {
  // The length check keeps a lone quotation mark from counting as both the opening and the closing
  // one. Two marks with nothing between them give an empty text.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

std::string AttributeText(const std::vector<AttributeInfo>& attributes) {
  std::string text;
  for (const AttributeInfo& attribute : attributes) {
    if (!text.empty()) text += ", ";
    text += attribute.name;
    // The value keeps its recorded quotation marks here, as in Deprecated = "Direction"; only the
    // JSON form strips them. An attribute without a value is just its name.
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

std::vector<std::string> GroupsInOrder(const ClassInfo& info) {
  // Groups come out in the order of their first property. Properties of one group need not be
  // adjacent: groups A, B, A give A, B, and the callers then gather all of A's properties under
  // one heading.
  std::vector<std::string> groups;
  for (const auto& property : info.properties) {
    if (std::find(groups.begin(), groups.end(), property.group) == groups.end()) {
      groups.push_back(property.group);
    }
  }
  return groups;
}

// The default of property `p` of the class at `index`, or none.
const std::string* DefaultOf(const CatalogView& view, size_t index, size_t p) {
  // A view without defaults ends up here for every property, and so does an index past what was
  // read. A null result means there is nothing to show, which differs from an empty text. The
  // pointer leads into the view and is good only as long as the view's lists are left alone.
  if (index >= view.defaults.size() || p >= view.defaults[index].size()) return nullptr;
  return &view.defaults[index][p];
}

void PrintClassText(std::ostream& out, const ClassInfo& info, const CatalogView& view, size_t index) {
  // Sections without entries are left out entirely in this form, unlike the JSON form, which
  // writes empty arrays for them.
  out << info.registrationIndex << ". " << info.name << "  (" << (info.IsDesktop() ? "Desktop" : "classic")
      << ", flags " << Hex(info.flags) << ")\n";
  out << "   pictures " << info.toolbarPicture << " / " << info.toolbarDownPicture << ", default size "
      << info.defaultWidth << " x " << info.defaultHeight << ", dataSize " << info.dataSize << "\n";
  if (!info.attributes.empty()) out << "   attributes: " << AttributeText(info.attributes) << "\n";

  if (!info.properties.empty()) {
    out << "   properties (" << info.properties.size() << "):\n";
    for (const std::string& group : GroupsInOrder(info)) {
      out << "     " << group << "\n";
      // The loop runs over all properties and skips those of other groups, so that p stays the
      // position in the whole class, which DefaultOf needs. Counting within the group would fetch
      // another property's default.
      for (size_t p = 0; p < info.properties.size(); ++p) {
        const PropertyInfo& property = info.properties[p];
        if (property.group != group) continue;
        out << "       " << property.name << " As " << property.type;
        if (const std::string* value = DefaultOf(view, index, p)) out << " = " << *value;
        out << ", flags " << property.flags;
        if (!property.enumEntries.empty()) out << ", entries " << ListText(property.enumEntries);
        if (!property.attributes.empty()) out << ", attributes " << AttributeText(property.attributes);
        out << "\n";
      }
    }
  }
  if (!info.methods.empty()) {
    out << "   methods (" << info.methods.size() << "):\n";
    for (const auto& method : info.methods) {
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

void WriteStrings(JsonWriter& json, const std::vector<std::string>& items) {
  json.BeginArray(JsonWriter::Layout::Inline);
  for (const std::string& item : items) json.String(item);
  json.EndArray();
}

void WriteAttributes(JsonWriter& json, const std::vector<AttributeInfo>& attributes) {
  // A missing value becomes null, while an empty text becomes an empty string, so a reader can
  // tell the two apart.
  json.BeginArray(JsonWriter::Layout::Inline);
  for (const AttributeInfo& attribute : attributes) {
    json.BeginObject().Key("name").String(attribute.name).Key("value");
    if (attribute.value) {
      // JSON puts its own quotation marks around the string, so the recorded ones are removed
      // first; otherwise they would appear escaped inside the value.
      json.String(Unquoted(*attribute.value));
    } else {
      json.Null();
    }
    json.EndObject();
  }
  json.EndArray();
}

void WritePropertyGroups(JsonWriter& json, const ClassInfo& info, const CatalogView& view, size_t index) {
  json.BeginArray();
  for (const std::string& group : GroupsInOrder(info)) {
    json.BeginObject().Key("group").String(group).Key("properties").BeginArray();
    for (size_t p = 0; p < info.properties.size(); ++p) {
      const PropertyInfo& property = info.properties[p];
      if (property.group != group) continue;
      json.BeginObject(JsonWriter::Layout::Inline);
      json.Key("name").String(property.name).Key("type").String(property.type);
      // The "default" key is present only when the view has a value for this property, so readers
      // of the JSON must treat it as optional.
      if (const std::string* value = DefaultOf(view, index, p)) json.Key("default").String(*value);
      json.Key("flags").Unsigned(property.flags).Key("entries");
      WriteStrings(json, property.enumEntries);
      json.Key("attributes");
      WriteAttributes(json, property.attributes);
      json.EndObject();
    }
    json.EndArray().EndObject();
  }
  json.EndArray();
}

// A declaration's name, parameters (name and type) and result type (null
// for none), as the host reads the declaration.
void WriteDeclaration(JsonWriter& json, const std::string& text) {
  // This writes keys only. The caller must have opened the object and closes it afterwards, which
  // lets methods and events add their own keys behind these. For "List(row As Integer) As String"
  // the name is List, there is one parameter, row, and "returns" is String.
  const Signature signature = ParseDeclaration(text);
  json.Key("declaration").String(text).Key("name").String(signature.name);
  json.Key("parameters").BeginArray(JsonWriter::Layout::Inline);
  // The lists of names and types run in parallel: entry i of both describes the same parameter.
  for (size_t i = 0; i < signature.paramNames.size(); ++i) {
    json.BeginObject(JsonWriter::Layout::Inline).Key("name").String(signature.paramNames[i]);
    json.Key("type").String(signature.paramTypes[i]).EndObject();
  }
  json.EndArray();
  json.Key("returns");
  if (signature.resultType.empty()) {
    json.Null();
  } else {
    json.String(signature.resultType);
  }
}

void WriteClassJson(JsonWriter& json, const ClassInfo& info, const CatalogView& view, size_t index) {
  json.BeginObject();
  json.Key("name").String(info.name);
  json.Key("index").Unsigned(info.registrationIndex);
  json.Key("desktop").Bool(info.IsDesktop());
  json.Key("flags").Unsigned(info.flags);
  json.Key("toolbarPicture").Unsigned(info.toolbarPicture);
  json.Key("toolbarDownPicture").Unsigned(info.toolbarDownPicture);
  json.Key("defaultWidth").Unsigned(info.defaultWidth);
  json.Key("defaultHeight").Unsigned(info.defaultHeight);
  json.Key("dataSize").Unsigned(info.dataSize);
  json.Key("attributes");
  WriteAttributes(json, info.attributes);
  json.Key("propertyGroups");
  WritePropertyGroups(json, info, view, index);
  // The arrays for methods, events and enumerations are written even when empty, so their keys can
  // be relied on for each class.
  json.Key("methods").BeginArray();
  for (const auto& method : info.methods) {
    json.BeginObject(JsonWriter::Layout::Inline);
    WriteDeclaration(json, method.declaration);
    // A method counts as assignable when its record has a second function for the assignment form;
    // the text form prints the same test as yes or no.
    json.Key("assignable").Bool(method.assignFunction != nullptr).Key("attributes");
    WriteAttributes(json, method.attributes);
    json.EndObject();
  }
  json.EndArray();
  json.Key("events").BeginArray();
  for (const auto& event : info.events) {
    json.BeginObject(JsonWriter::Layout::Inline);
    WriteDeclaration(json, event.declaration);
    json.Key("attributes");
    WriteAttributes(json, event.attributes);
    json.EndObject();
  }
  json.EndArray();
  json.Key("enumerations").BeginArray();
  for (const auto& enumeration : info.enums) {
    json.BeginObject(JsonWriter::Layout::Inline).Key("name").String(enumeration.name);
    json.Key("type").String(enumeration.type).Key("flags").Unsigned(enumeration.flags).Key("entries");
    WriteStrings(json, enumeration.entries);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

bool Shown(const CatalogView& view, const ClassInfo& info) {
  // The name must match exactly, including case. A name that no class has is not an error; the
  // output then simply lists no class.
  return view.onlyClass.empty() || view.onlyClass == info.name;
}

}  // namespace

void WriteCatalogText(const Host& host, std::ostream& out, const CatalogView& view) {
  out << "plug-in version";
  for (int32_t version : host.registry().pluginVersions()) out << " " << version;
  // This is the number of registered classes, not of those shown, so it stays the same when the
  // view names a single class.
  out << "\n" << host.registry().classes().size() << " classes";
  if (!view.onlyClass.empty()) out << ", of them " << view.onlyClass;
  out << "\n\n";
  // The counter also advances over classes that are filtered out, which keeps c valid as an index
  // into the view's defaults.
  for (size_t c = 0; c < host.registry().classes().size(); ++c) {
    if (!Shown(view, host.registry().classes()[c])) continue;
    PrintClassText(out, host.registry().classes()[c], view, c);
    out << "\n";
  }
}

void WriteCatalogJson(const Host& host, std::ostream& out, const CatalogView& view) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("pluginVersions").BeginArray(JsonWriter::Layout::Inline);
  for (int32_t version : host.registry().pluginVersions()) json.Integer(version);
  json.EndArray();
  json.Key("classes").BeginArray();
  for (size_t c = 0; c < host.registry().classes().size(); ++c) {
    // As in the text form, c is the position in the registry and not the position in the written
    // array, which is shorter when a class is filtered out.
    if (Shown(view, host.registry().classes()[c])) WriteClassJson(json, host.registry().classes()[c], view, c);
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace workbench
