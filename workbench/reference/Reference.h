// The reference for program authors (docs/controls.md): what the host lists
// for a loaded plug-in (classes, properties, methods, events, enumerations),
// the value each property reads on a fresh instance, and one picture per
// class drawn by the gallery's cells.
//
//   workbench::Host host;
//   host.Load(path);
//   std::vector<reference::ClassPage> pages = reference::ReadPages(host);
//   reference::DrawPictures(host, "docs/controls", "controls", pages, &problems);
//   reference::WriteMarkdown(host, pages, out);
//
// Everything written depends only on the plug-in's records, on what its
// accessors answer and on the drawing, so two runs on one machine write the
// same bytes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/Host.h"

namespace workbench::reference {

struct ClassPage {
  const ClassInfo* info = nullptr;
  // What each property (in record order) reads right after construction,
  // written as a program author would read it.
  std::vector<std::string> defaults;
  // The class's picture, relative to the Markdown file; empty for none.
  std::string picture;
  // What the class does for a program, one sentence or two a line, as
  // measured on fresh instances (ReadBehaviour).
  std::vector<std::string> behaviour{};
  // The picture's cells that draw the same pixels, each group as "a = b".
  std::vector<std::string> lookAlike{};
};

// One page per registered class, in registration order, with the defaults
// read from one fresh instance each. A value that comes from the host (its
// default control caption or font) is named as such instead of showing what
// this host happened to answer.
std::vector<ClassPage> ReadPages(Host& host);

// What one class does for a program, measured on fresh instances through
// its behaviour slots as the host loop calls them (needs GTK).
std::vector<std::string> ReadBehaviour(Host& host, const ClassInfo& info);

// What a "Deprecated" attribute's value says: the name of a successor when
// it is one of `candidates`, advice otherwise.
struct Deprecation {
  std::string successor;  // empty when the value is advice
  std::string advice;     // the value without its quotes
};
Deprecation ReadDeprecation(const AttributeInfo& attribute, const std::vector<std::string>& candidates);

// Draws every class's gallery row under the theme in force at scale 1 and
// writes DIRECTORY/CLASS.png; each page's `picture` becomes LINK/CLASS.png.
// False, with the problems (blank cells, host errors, files that cannot be
// written), when any picture is wrong; the files are written all the same.
bool DrawPictures(Host& host, const std::string& directory, const std::string& link,
                  std::vector<ClassPage>& pages, std::vector<std::string>* problems);

// The whole page.
void WriteMarkdown(const Host& host, const std::vector<ClassPage>& pages, std::ostream& out);

}  // namespace workbench::reference
