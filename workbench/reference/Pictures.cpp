// One picture per class: the class's gallery row, composed on its own.
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/Surfaces.h"
#include "gallery/Gallery.h"
#include "reference/Reference.h"

namespace workbench::reference {
namespace {

// Adds one line per blank cell and one per host error, so a cell with two errors gives two. A cell
// can appear in both lists.
void NoteCellProblems(const gallery::Gallery& gallery, std::vector<std::string>* problems) {
  for (const gallery::CellImage* cell : gallery.BlankCells()) {
    problems->push_back("blank cell: " + cell->className + " / " + cell->label);
  }
  for (const gallery::CellImage* cell : gallery.CellsWithErrors()) {
    for (const std::string& error : cell->errors) {
      problems->push_back("host error in " + cell->className + " / " + cell->label + ": " + error);
    }
  }
}

// The cells of a row that draw the same pixels, each group as
// "`a` = `b`" by label; cells of other sizes never match.
std::vector<std::string> LookAlike(const gallery::RowImages& row) {
  std::vector<std::string> groups;
  std::vector<bool> placed(row.cells.size(), false);
  for (size_t i = 0; i < row.cells.size(); ++i) {
    if (placed[i] || row.cells[i].blank) continue;
    std::string group = "`" + row.cells[i].label + "`";
    bool alike = false;
    for (size_t j = i + 1; j < row.cells.size(); ++j) {
      const Difference difference = Compare(row.cells[j].surface.get(), row.cells[i].surface.get(), 0);
      if (placed[j] || difference.sizeMismatch || difference.differingPixels != 0) continue;
      placed[j] = true;
      alike = true;
      group += " = `" + row.cells[j].label + "`";
    }
    if (alike) groups.push_back(group);
  }
  return groups;
}

}  // namespace

bool DrawPictures(Host& host, const std::string& directory, const std::string& link,
                  std::vector<ClassPage>& pages, std::vector<std::string>* problems) {
  gallery::RenderOptions options;
  options.scale = 1.0;
  gallery::Gallery drawn = gallery::Render(host, options);
  const size_t before = problems->size();
  NoteCellProblems(drawn, problems);

  std::error_code code;
  std::filesystem::create_directories(directory, code);
  if (code) {
    problems->push_back("cannot create " + directory + ": " + code.message());
    return false;
  }
  // The page shows the class's name beside the picture; the picture keeps
  // the row's heading but not the gallery's title.
  gallery::ComposeOptions compose;
  compose.maxRowWidth = 760;
  compose.showTitle = false;
  for (gallery::RowImages& row : drawn.rows) {
    for (ClassPage& page : pages) {
      if (page.info->name == row.className) page.lookAlike = LookAlike(row);
    }
    const std::string file = row.className + ".png";
    gallery::Gallery single;
    single.scale = options.scale;
    single.rows.push_back(std::move(row));
    SurfacePtr image = gallery::Compose(single, compose);
    const std::string path = (std::filesystem::path(directory) / file).string();
    if (!WritePng(image.get(), path)) problems->push_back("cannot write " + path);
    for (ClassPage& page : pages) {
      if (page.info->name == single.rows.front().className) page.picture = link + "/" + file;
    }
  }
  return problems->size() == before;
}

}  // namespace workbench::reference
