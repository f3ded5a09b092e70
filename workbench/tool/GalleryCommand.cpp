/*
 * Draws the classes of one plug-in into a labelled PNG and turns what went wrong on the way into
 * an exit status. GalleryCommand parses the words into a GalleryArgs, readies theme, display and
 * GTK, and hands over to RenderGallery, which loads, draws, writes and then checks the host. The
 * image is written before problems are reported, so a run that fails over blank cells or host
 * errors still leaves its picture behind.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "desktop/PrivateDisplay.h"
#include "desktop/Surfaces.h"
#include "desktop/Theme.h"
#include "gallery/Gallery.h"
#include "host/Host.h"
#include "tool/Arguments.h"
#include "tool/Commands.h"

namespace workbench::tool {
namespace {

// The initial values stand for options not given. An empty theme means no theme is selected, and
// an empty cells means no separate cell files are written.
struct GalleryArgs {
  std::string plugin;
  std::string output = "gallery.png";
  std::string theme;
  std::string cells;
  double scale = 1.0;
  gallery::DrawPath path = gallery::DrawPath::Redraw;
  std::optional<Surroundings> surroundings{};
};

constexpr const char* kGalleryUsage =
    "usage: vantrel gallery PLUGIN.so [-o FILE] [--theme NAME] [--scale N] [--cells DIR]\n"
    "                       [--path redraw|redrawat] [--surroundings OX,OY[,ZOOM[,L,T,R,B]]]\n";

// The reader keeps a reference to out, which must therefore outlive the parsing. A refused value
// leaves out empty.
ValueReader ReadSurroundings(std::optional<Surroundings>& out) {
  return [&out](const std::string& value) {
    out = ParseSurroundings(value);
    return out.has_value();
  };
}

void DescribeGalleryArguments(Arguments& arguments, GalleryArgs& parsed) {
  arguments.Option({"-o", "--output"}, Text(parsed.output));
  arguments.Option({"--theme"}, Text(parsed.theme));
  arguments.Option({"--cells"}, Text(parsed.cells));
  arguments.Option({"--scale"}, Real(parsed.scale, 1.0, 4.0));
  arguments.Option({"--path"}, Choice<gallery::DrawPath>({{"redraw", gallery::DrawPath::Redraw},
                                                          {"redrawat", gallery::DrawPath::RedrawAt}},
                                                         parsed.path));
  arguments.Option({"--surroundings"}, ReadSurroundings(parsed.surroundings));
}

// %g drops trailing zeros, so 1.0 becomes "1" and 1.5 stays "1.5". Its six significant digits,
// with sign and exponent, fit in 16 bytes.
std::string ScaleText(double scale) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", scale);
  return text;
}

// Only names ending in ":dark" are put to the test; a light or empty name passes unasked. The size
// check comes first because size() - 5 would wrap for a shorter name and substr would throw.
bool ThemeTookEffect(const std::string& theme) {
  const bool wantsDark = theme.size() >= 5 && theme.substr(theme.size() - 5) == ":dark";
  return !wantsDark || ThemeIsDark();
}

// Reports blank cells and host errors; true when there were none.
bool ReportProblems(const gallery::Gallery& gallery, const Host& host) {
  for (const gallery::CellImage* cell : gallery.BlankCells()) {
    std::cerr << "vantrel: blank cell: " << cell->className << " / " << cell->label
              << " (its drawing left every pixel untouched)\n";
  }
  for (const gallery::CellImage* cell : gallery.CellsWithErrors()) {
    for (const std::string& error : cell->errors) {
      std::cerr << "vantrel: host error in " << cell->className << " / " << cell->label << ": " << error << "\n";
    }
  }
  for (const gallery::CellImage* cell : gallery.CellsWithStrayPixels()) {
    std::cerr << "vantrel: " << cell->className << " / " << cell->label << " drew " << cell->strayPixels
              << " pixel(s) outside its Graphics' clip\n";
  }
  // The host's whole error list counts here, so errors tied to no cell, such as those FinalCheck
  // adds, also make the result false.
  return gallery.BlankCells().empty() && gallery.CellsWithErrors().empty() &&
         gallery.CellsWithStrayPixels().empty() && host.errors().empty();
}

int RenderGallery(const GalleryArgs& args) {
  Host host;
  if (!host.Load(args.plugin)) {
    std::cerr << "vantrel: " << host.loadError() << "\n";
    return 1;
  }
  gallery::RenderOptions options;
  options.scale = args.scale;
  options.path = args.path;
  options.surroundings = args.surroundings;
  gallery::Gallery result = gallery::Render(host, options);
  const std::string theme = args.theme.empty() ? "default theme" : "theme " + args.theme;
  // Only the file name enters the title: /tmp/demo.so at scale 1.5 without a theme gives "demo.so
  // ·  default theme  ·  scale 1.5".
  result.title = std::filesystem::path(args.plugin).filename().string() + "  ·  " + theme + "  ·  scale " +
                 ScaleText(args.scale);
  SurfacePtr image = gallery::Compose(result, {});
  if (!WritePng(image.get(), args.output)) {
    std::cerr << "vantrel: cannot write " << args.output << "\n";
    return 1;
  }
  std::string error;
  if (!args.cells.empty() && !gallery::WriteCells(result, args.cells, &error)) {
    std::cerr << "vantrel: " << error << "\n";
    return 1;
  }
  host.DestroyAll();
  // Marks where FinalCheck's own errors begin: with 2 errors before and 3 after, the loop prints
  // only index 2.
  const size_t errorsBeforeCheck = host.errors().size();
  host.FinalCheck();
  for (size_t i = errorsBeforeCheck; i < host.errors().size(); ++i) {
    std::cerr << "vantrel: host error at the end: " << Describe(host.errors()[i]) << "\n";
  }
  const bool clean = ReportProblems(result, host);
  std::cout << args.output << ": " << result.rows.size() << " classes, " << result.CellCount() << " cells, "
            << theme << ", scale " << ScaleText(args.scale) << ", " << cairo_image_surface_get_width(image.get())
            << " x " << cairo_image_surface_get_height(image.get()) << " pixels\n";
  return clean ? 0 : 1;
}

}  // namespace

int GalleryCommand(const std::vector<std::string>& words) {
  GalleryArgs args;
  Arguments arguments(kGalleryUsage);
  DescribeGalleryArguments(arguments, args);
  if (!arguments.Parse(words)) return arguments.UsageError();
  args.plugin = arguments.plugin();
  // GTK reads its environment when it starts, so this has to come before EnsureGtk.
  SetQuietGtkEnvironment();
  std::string error;
  if (!args.theme.empty() && !SelectTheme(args.theme, &error)) {
    std::cerr << "vantrel: " << error << "\n";
    return 2;
  }
  // Declared here and not in RenderGallery, so that a server started for this run outlives all
  // drawing and the closing of GDK below. An empty DISPLAY counts as none.
  PrivateDisplay display;
  const char* userDisplay = std::getenv("DISPLAY");
  if ((!userDisplay || !*userDisplay) && !display.Start(&error)) {
    std::cerr << "vantrel: no DISPLAY, and " << error << "\n";
    return 1;
  }
  if (!EnsureGtk(&error)) {
    std::cerr << "vantrel: " << error << "\n";
    return 1;
  }
  if (!args.theme.empty() && !ThemeExists(args.theme)) {
    std::cerr << "vantrel: GTK has no theme \"" << args.theme << "\"\n";
    return 2;
  }
  if (!ThemeTookEffect(args.theme)) {
    std::cerr << "vantrel: the theme " << args.theme << " did not take effect\n";
    return 1;
  }
  // RenderGallery's host and surfaces are gone once it returns, so they are released while the
  // display is still open.
  const int status = RenderGallery(args);
  // Let GDK go before its server does, so that nothing talks to a closed
  // connection on the way out.
  if (display.running() && gdk_display_get_default()) gdk_display_close(gdk_display_get_default());
  return status;
}

}  // namespace workbench::tool
