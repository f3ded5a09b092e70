// Writing the reference page as Markdown.
#include <algorithm>
#include <string>
#include <vector>

#include "reference/Reference.h"

namespace workbench::reference {
namespace {

// ---------------------------------------------------------------------------
// Texts

// A table cell: a '|' would end the cell.
std::string Cell(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    // The backslash goes in front of the bar, so "a|b" becomes "a\|b". Other characters pass
    // unchanged, backslashes included, so escaping a text twice turns "\|" into "\\|": call this
    // once for each piece of text.
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Built by appending: GCC 12 at -O3 warns (-Wrestrict) about an overlap it
// imagines in `"literal" + std::string&&`.
std::string Code(const std::string& text) {
  std::string code = "`";
  // The text is escaped here, so callers hand over the raw string and must not run the result
  // through Cell again.
  code += Cell(text);
  code += '`';
  return code;
}

std::string Lowercase(std::string text) {
  // Taking the character as unsigned char matters: std::tolower is undefined for negative values
  // other than EOF, which a plain char above 127 can give.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The anchor a heading "## Name" gets on the usual Markdown renderers.
std::string ClassLink(const std::string& name) { return "[" + name + "](#" + Lowercase(name) + ")"; }

std::string Joined(const std::vector<std::string>& items, const std::string& separator = ", ") {
  std::string text;
  for (const std::string& item : items) {
    // The separator depends on the text gathered so far, not on the position: {"", "a"} gives "a",
    // while {"a", "", "b"} gives "a, , b". An empty list gives an empty string, which leaves a
    // notes cell blank.
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

std::string Unquoted(const std::string& text) {
  // Strips one pair of enclosing quotes and leaves those inside alone. The size check keeps a lone
  // quote as it is: its one character is both front and back and would otherwise count as a pair.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

const AttributeInfo* FindAttribute(const std::vector<AttributeInfo>& attributes, const std::string& name) {
  for (const AttributeInfo& attribute : attributes) {
    // The first match wins. The pointer returned points into the caller's vector, so it holds only
    // as long as that vector lives unchanged.
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

std::vector<std::string> PropertyNames(const ClassInfo& info) {
  std::vector<std::string> names;
  for (const PropertyInfo& property : info.properties) names.push_back(property.name);
  return names;
}

std::vector<std::string> ClassNames(const Host& host) {
  std::vector<std::string> names;
  for (const ClassInfo& info : host.registry().classes()) names.push_back(info.name);
  return names;
}

// "Deprecated" as a note: the successor (linked by `link`) or the advice.
std::string DeprecationNote(const Deprecation& deprecation, std::string (*link)(const std::string&)) {
  // A successor takes precedence over advice. It is passed raw to `link`, which decides how the
  // name is shown; the advice is free text bound for a table cell and is escaped here.
  if (!deprecation.successor.empty()) return "deprecated: use " + link(deprecation.successor);
  if (!deprecation.advice.empty()) return "deprecated: " + Cell(deprecation.advice);
  return "deprecated";
}

// The counterpart of ClassLink for DeprecationNote: the name appears as code without a link, since
// the rows of properties, methods and events get no anchor to point to.
std::string PlainCode(const std::string& name) { return Code(name); }

// Every attribute as a note, "Deprecated" spelt out against `candidates`.
std::vector<std::string> AttributeNotes(const std::vector<AttributeInfo>& attributes,
                                        const std::vector<std::string>& candidates) {
  std::vector<std::string> notes;
  for (const AttributeInfo& attribute : attributes) {
    if (attribute.name == "Deprecated") {
      notes.push_back(DeprecationNote(ReadDeprecation(attribute, candidates), PlainCode));
    } else if (attribute.value) {
      // The value is shown as stored, with any quotes it has; only "Deprecated" has them stripped,
      // in ReadDeprecation. The notes leave here already escaped, ready to be joined into a cell.
      notes.push_back("attribute " + Code(attribute.name) + " = " + Code(*attribute.value));
    } else {
      notes.push_back("attribute " + Code(attribute.name));
    }
  }
  return notes;
}

// ---------------------------------------------------------------------------
// The class's summary

std::string Generation(const ClassInfo& info) { return info.IsDesktop() ? "Desktop" : "Classic"; }

std::string SizeText(const ClassInfo& info) {
  return std::to_string(info.defaultWidth) + " × " + std::to_string(info.defaultHeight);
}

// The classes whose "Deprecated" attribute names `info` as their successor.
std::vector<std::string> Predecessors(const Host& host, const ClassInfo& info) {
  std::vector<std::string> names;
  for (const ClassInfo& other : host.registry().classes()) {
    const AttributeInfo* deprecated = FindAttribute(other.attributes, "Deprecated");
    // With `info.name` as the sole candidate, ReadDeprecation fills in a successor only if the
    // other class's text is exactly that name. Any other text comes back as advice, leaves the
    // successor empty and fails the comparison.
    if (deprecated && ReadDeprecation(*deprecated, {info.name}).successor == info.name) {
      names.push_back(other.name);
    }
  }
  return names;
}

std::string Lineage(const Host& host, const ClassInfo& info) {
  std::vector<std::string> parts;
  if (const AttributeInfo* deprecated = FindAttribute(info.attributes, "Deprecated")) {
    // All registered class names are candidates, so a value naming one of them becomes a link to
    // its section, and any other text is shown as advice.
    const Deprecation deprecation = ReadDeprecation(*deprecated, ClassNames(host));
    // Both fields are empty when the attribute has no value or only an empty one. DeprecationNote
    // would say just "deprecated" then; the summary states outright that there is no successor.
    parts.push_back(deprecation.successor.empty() && deprecation.advice.empty()
                        ? "deprecated, with no successor"
                        : DeprecationNote(deprecation, ClassLink));
  }
  std::vector<std::string> replaced;
  for (const std::string& name : Predecessors(host, info)) replaced.push_back(ClassLink(name));
  if (!replaced.empty()) parts.push_back("replaces " + Joined(replaced));
  // A class in the middle of a chain gets both parts, as in "deprecated: use [B](#b); replaces
  // [A](#a)". A class with neither gives an empty string, which WriteSummary tests for.
  return Joined(parts, "; ");
}

std::string VersionsText(const Host& host) {
  std::vector<std::string> versions;
  for (int32_t version : host.registry().pluginVersions()) versions.push_back(std::to_string(version));
  return Joined(versions);
}

void WriteIndex(const Host& host, const std::vector<ClassPage>& pages, std::ostream& out) {
  out << "| Class | Generation | Default size | Successor or predecessor |\n";
  out << "|---|---|---|---|\n";
  for (const ClassPage& page : pages) {
    const ClassInfo& info = *page.info;
    out << "| " << ClassLink(info.name) << " | " << Generation(info) << " | " << SizeText(info) << " | "
        << Lineage(host, info) << " |\n";
  }
  // The blank line ends the table; without it the text that follows could be read as another row.
  out << "\n";
}

void WriteSummary(const Host& host, const ClassPage& page, std::ostream& out) {
  const ClassInfo& info = *page.info;
  if (!page.picture.empty()) out << "![" << info.name << " in its states](" << page.picture << ")\n\n";
  out << Generation(info) << " class; default size " << SizeText(info) << "; toolbar pictures "
      << info.toolbarPicture << " and " << info.toolbarDownPicture << ".";
  const std::string lineage = Lineage(host, info);
  if (!lineage.empty()) {
    std::string sentence = lineage;
    // Lineage is written in lower case for the index table; here it starts a sentence. Indexing
    // the first character relies on the check for an empty lineage above.
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    out << " " << sentence << ".";
  }
  // An attribute without a value produces no sentence, and the check on `event->value` is also
  // what makes the dereference below valid.
  if (const AttributeInfo* event = FindAttribute(info.attributes, "DefaultEvent"); event && event->value) {
    out << " Default event: " << Code(Unquoted(*event->value)) << ".";
  }
  out << "\n\n";
}

// ---------------------------------------------------------------------------
// Properties

std::vector<std::string> GroupsInOrder(const ClassInfo& info) {
  std::vector<std::string> groups;
  for (const PropertyInfo& property : info.properties) {
    // Groups keep the order of their first appearance: properties in groups A, B, A give A, B.
    // Each group is listed once, which keeps WriteProperties from writing a property's row twice.
    if (std::find(groups.begin(), groups.end(), property.group) == groups.end()) groups.push_back(property.group);
  }
  return groups;
}

// Two classes publish enumerations of one name: the anchor names both.
std::string EnumAnchor(const ClassInfo& info, const std::string& enumeration) {
  // TypeText links to this anchor and WriteEnumerations writes it, so both must build it here. A
  // class "Dial" with an enumeration "Shape" gives "dial-shape".
  return Lowercase(info.name + "-" + enumeration);
}

std::string TypeText(const ClassInfo& info, const PropertyInfo& property) {
  // Only an enumeration that this class itself publishes gets a link, because only those have an
  // anchor in its section; any other type is plain text.
  if (!info.FindEnum(property.type)) return property.type;
  return "[" + property.type + "](#" + EnumAnchor(info, property.type) + ")";
}

bool OffersDesignerNumbers(const PropertyInfo& property) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // first entry alone decides for the whole property.
  return !property.enumEntries.empty() && property.enumEntries.front().rfind("=#", 0) == 0;
}

const PropertyInfo* Successor(const ClassInfo& info, const PropertyInfo& property) {
  const AttributeInfo* deprecated = FindAttribute(property.attributes, "Deprecated");
  if (!deprecated) return nullptr;
  // The candidates are this class's own properties, so a deprecation text that is mere advice
  // yields no successor and the result is null.
  const std::string successor = ReadDeprecation(*deprecated, PropertyNames(info)).successor;
  return successor.empty() ? nullptr : info.FindProperty(successor);
}

// "=#484 Left": a designer number with the member of the successor's
// choices at the same place, where the successor offers named choices.
std::string DesignerChoices(const ClassInfo& info, const PropertyInfo& property) {
  const PropertyInfo* successor = Successor(info, property);
  std::vector<std::string> choices;
  for (size_t i = 0; i < property.enumEntries.size(); ++i) {
    // The value a program sets is the entry's position, not the number in its label: "=#484" in
    // first place is written as 0.
    std::string choice = Code(property.enumEntries[i]) + " = " + std::to_string(i);
    // Entries are paired by position, so the bound matters when the successor has fewer choices:
    // the surplus ones get no name. A successor that has numbered labels itself would add nothing
    // readable and is passed over.
    if (successor && i < successor->enumEntries.size() && !OffersDesignerNumbers(*successor)) {
      choice += " (" + successor->enumEntries[i] + ")";
    }
    choices.push_back(choice);
  }
  return Joined(choices);
}

void WritePropertyRow(const ClassPage& page, size_t index, std::ostream& out) {
  const ClassInfo& info = *page.info;
  // One index serves both lists: `page.defaults` must hold a text for each property, in the order
  // of `info.properties`.
  const PropertyInfo& property = info.properties[index];
  // These notes are escaped piece by piece already, so unlike the group and the default they are
  // written below without Cell.
  const std::string notes = Joined(AttributeNotes(property.attributes, PropertyNames(info)));
  out << "| " << Code(property.name) << " | " << TypeText(info, property) << " | " << Cell(property.group)
      << " | " << Cell(page.defaults[index]) << " | " << notes << " |\n";
}

void WriteProperties(const ClassPage& page, std::ostream& out) {
  const ClassInfo& info = *page.info;
  out << "### Properties\n\n";
  if (info.properties.empty()) {
    out << "None.\n\n";
    return;
  }
  out << "| Property | Type | Group | Default | Notes |\n|---|---|---|---|---|\n";
  for (const std::string& group : GroupsInOrder(info)) {
    // The scan covers all properties for each group and passes on the original index rather than a
    // position within the group, because WritePropertyRow looks up the default by it.
    for (size_t i = 0; i < info.properties.size(); ++i) {
      if (info.properties[i].group == group) WritePropertyRow(page, i, out);
    }
  }
  out << "\n";
  bool any = false;
  for (const PropertyInfo& property : info.properties) {
    if (!OffersDesignerNumbers(property)) continue;
    // The introduction is written with the first matching property only, so a class without such
    // properties gets neither it nor the closing blank line.
    if (!any) {
      out << "Integer properties whose designer choices are numbered labels (the host shows its own text "
             "for each) take these values:\n\n";
    }
    any = true;
    out << "- " << Code(property.name) << ": " << DesignerChoices(info, property) << "\n";
  }
  if (any) out << "\n";
}

// ---------------------------------------------------------------------------
// Methods, events, enumerations

struct DeclarationRow {
  // Kept raw, since WriteDeclarations escapes it through Code; the notes, by contrast, must arrive
  // already escaped.
  std::string declaration;
  std::vector<std::string> notes;
};

void WriteDeclarations(const std::string& title, const std::vector<DeclarationRow>& rows, std::ostream& out) {
  out << "### " << title << "\n\n";
  if (rows.empty()) {
    out << "None.\n\n";
    return;
  }
  out << "| Declaration | Notes |\n|---|---|\n";
  for (const DeclarationRow& row : rows) out << "| " << Code(row.declaration) << " | " << Joined(row.notes) << " |\n";
  out << "\n";
}

void WriteMethods(const ClassInfo& info, std::ostream& out) {
  std::vector<DeclarationRow> rows;
  for (const MethodInfo& method : info.methods) {
    DeclarationRow row{method.declaration, {}};
    if (method.assignFunction) row.notes.push_back("can also be assigned to");
    // Without candidates no successor can be recognised, so a "Deprecated" text on a method is
    // shown as advice, in plain text, even when it names another method. Events are treated alike.
    for (const std::string& note : AttributeNotes(method.attributes, {})) row.notes.push_back(note);
    rows.push_back(std::move(row));
  }
  WriteDeclarations("Methods", rows, out);
}

void WriteEvents(const ClassInfo& info, std::ostream& out) {
  std::vector<DeclarationRow> rows;
  for (const EventInfo& event : info.events) rows.push_back({event.declaration, AttributeNotes(event.attributes, {})});
  WriteDeclarations("Events", rows, out);
}

void WriteEnumerations(const ClassInfo& info, std::ostream& out) {
  // A class without enumerations gets no heading at all, whereas empty properties, methods and
  // events are reported as "None."
  if (info.enums.empty()) return;
  out << "### Enumerations\n\n";
  for (const EnumInfo& enumeration : info.enums) {
    // An enumeration has no heading of its own from which a renderer could make an anchor, so the
    // target of TypeText's links is written out explicitly.
    out << "<a id=\"" << EnumAnchor(info, enumeration.name) << "\"></a>" << Code(enumeration.name)
        << " (" << enumeration.type << "):";
    for (size_t i = 0; i < enumeration.entries.size(); ++i) {
      out << (i == 0 ? " " : ", ") << i << " " << Code(enumeration.entries[i]);
    }
    out << "\n\n";
  }
}

void WriteBehaviour(const ClassPage& page, std::ostream& out) {
  if (page.behaviour.empty() && page.lookAlike.empty()) return;
  out << "### How it behaves\n\n";
  // These lines become list items, not table cells, so they go out unescaped and may carry their
  // own Markdown.
  for (const std::string& line : page.behaviour) out << "- " << line << "\n";
  if (!page.lookAlike.empty()) {
    out << "- Cells of the picture that draw the same pixels under Adwaita, so that a program cannot tell "
           "those states apart by looking: ";
    for (size_t i = 0; i < page.lookAlike.size(); ++i) out << (i ? "; " : "") << page.lookAlike[i];
    out << ".\n";
  }
  out << "\n";
}

}  // namespace

Deprecation ReadDeprecation(const AttributeInfo& attribute, const std::vector<std::string>& candidates) {
  const std::string text = Unquoted(attribute.value.value_or(""));
  // At most one field is filled. The value "Foo" in quotes gives the successor Foo if the
  // candidates contain exactly that name, and the advice Foo otherwise; a missing or empty value
  // leaves both fields empty.
  if (!text.empty() && std::find(candidates.begin(), candidates.end(), text) != candidates.end()) return {text, {}};
  return {{}, text};
}

void WriteMarkdown(const Host& host, const std::vector<ClassPage>& pages, std::ostream& out) {
  out << "# The controls\n\n";
  out << "<!-- Written by `vantrel reference`; regenerate it instead of editing it (see README.md). -->\n\n";
  out << "Every class the plug-in registers, in the order it registers them, as a program sees it: "
         "its properties with their designer group and the value a new instance starts with, its methods "
         "and events as declared, and its enumerations, whose member i has the value i. Each picture shows "
         "the class in its states and main variants, drawn by the plug-in under the Adwaita theme. Under "
         "\"How it behaves\", what a program sees of a class: the events a click, a held press and the keys "
         "fire, in order and with their arguments (X and Y relative to the control's top-left corner), as "
         "measured on a fresh instance of the default size driven the way the host does it, which sends a "
         "drag and a release only after a mouseDown answered True; and the looks that cannot be told "
         "apart, found by comparing the drawn pixels.\n\n";
  // The count is that of the pages handed in, and nothing here sorts or completes them: for the
  // introduction to hold, the caller must pass a page for every registered class, in registration
  // order.
  out << "Plug-in API version " << VersionsText(host) << ", " << pages.size() << " classes.\n\n";
  WriteIndex(host, pages, out);
  for (const ClassPage& page : pages) {
    // ClassLink derives its anchors from this heading, so it must stay the bare class name; an
    // added word would break the links in the index and in the lineage.
    out << "## " << page.info->name << "\n\n";
    WriteSummary(host, page, out);
    WriteBehaviour(page, out);
    WriteProperties(page, out);
    WriteMethods(*page.info, out);
    WriteEvents(*page.info, out);
    WriteEnumerations(*page.info, out);
  }
}

}  // namespace workbench::reference
