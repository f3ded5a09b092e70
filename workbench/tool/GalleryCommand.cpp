/*
 * Draws a plug-in's classes in their states into one PNG and turns what the drawing showed into
 * the exit status. The option readers fill a GalleryArgs, GalleryCommand probes the plug-in and
 * starts GTK, and RenderGallery loads the plug-in into a Host, renders, writes the files and runs
 * the host's final check. Output that cannot be written ends the command at once, while blank
 * cells, stray pixels and host errors are judged after the image has been written.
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
#include "host/HostRules.h"
#include "tool/Arguments.h"
#include "tool/CommandSupport.h"
#include "tool/Commands.h"
#include "tool/PluginLoading.h"

namespace workbench::tool {
namespace {

struct GalleryArgs {
  std::string plugin;
  std::string output = "gallery.png";
  std::string theme;
  std::string cells;
  double scale = 1.0;
  gallery::DrawPath path = gallery::DrawPath::Redraw;
  std::optional<Surroundings> surroundings{};
  // Null means no rule. Otherwise it points at the entry FindHostRule returned, which this struct
  // does not own.
  const HostRule* hostRule = nullptr;
};

// Where each control lies under a host rule: away from the parent's
// corner, so that a drawing framed in other coordinates shows beside it.
constexpr int kHostRulePosition = 12;

// The reader answers with an empty string to accept and with the complaint to refuse. A refused
// name leaves `out` null.
ValueReader ReadHostRule(const HostRule*& out) {
  return [&out](const std::string& value) {
    out = FindHostRule(value);
    if (out) return std::string();
    std::vector<std::string> names;
    for (const HostRule& rule : HostRules()) names.push_back(rule.name);
    return "must be " + Alternatives(names);
  };
}

ValueReader ReadSurroundings(std::optional<Surroundings>& out) {
  return [&out](const std::string& value) {
    out = ParseSurroundings(value);
    if (out) return std::string();
    return std::string("must be OX,OY[,ZOOM[,L,T,R,B]]: offsets and insets from 0 to 1000, ZOOM from 0.25 to 8");
  };
}

// The image is written as PNG whatever its name says: a name that says
// otherwise is refused.
ValueReader PngName(std::string& out) {
  return [&out](const std::string& value) {
    const std::string suffix = ".png";
    // The name must be longer than the suffix, so a bare .png leaves the tail empty and is
    // refused, while a.PNG gives .PNG, which is lowered to .png and accepted.
    std::string tail = value.size() > suffix.size() ? value.substr(value.size() - suffix.size()) : "";
    // std::tolower is undefined for most negative values, and a byte above 127 may be negative as
    // a plain char; hence the cast to unsigned char.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail != suffix) return std::string("the gallery is a PNG image: the name must end in .png");
    out = value;
    return std::string();
  };
}

// The readers keep references into `parsed`, so it must outlive the Arguments returned and stay
// where it is. The values already in it are the defaults for options not given.
Arguments DescribeGalleryArguments(GalleryArgs& parsed) {
  Arguments arguments("gallery",
                      "Draws every class in each of its states and variants into one labelled PNG image;\n"
                      "a cell whose drawing leaves every pixel untouched is framed in red and fails the\n"
                      "command (under --host-rule it is reported as what that host would show). Without a\n"
                      "display it brings up an X server of its own.");
  arguments.Option({"-o", "--output"}, "FILE", "the image to write, a .png (default gallery.png)",
                   PngName(parsed.output));
  arguments.Option({"--theme"}, "NAME", "any installed GTK theme, NAME:dark for its dark variant",
                   ThemeName(parsed.theme));
  arguments.Option({"--scale"}, "N", "the Graphics' scale, from 1 to 4 (2 for HiDPI)", Real(parsed.scale, 1.0, 4.0));
  arguments.Option({"--cells"}, "DIR", "also write each cell as DIR/CLASS/CELL.png", NonEmptyText(parsed.cells));
  arguments.Option({"--path"}, "redraw|redrawat",
                   "draw through the redraw slot (default) or redrawAt into a larger Graphics",
                   Choice<gallery::DrawPath>(
                       {{"redraw", gallery::DrawPath::Redraw}, {"redrawat", gallery::DrawPath::RedrawAt}}, parsed.path));
  arguments.Option({"--surroundings"}, "OX,OY[,ZOOM[,L,T,R,B]]",
                   "draw each cell translated, scaled and clipped; any pixel outside the clip fails",
                   ReadSurroundings(parsed.surroundings));
  arguments.Option({"--host-rule"}, "NAME",
                   "place and frame every control as a host following that rule would (see docs/host-model.md)",
                   ReadHostRule(parsed.hostRule));
  return arguments;
}

std::string ScaleText(double scale) {
  char text[16];
  // %g drops needless zeros: 2.0 reads 2 and 1.50 reads 1.5. With six significant digits a scale
  // from 1 to 4 takes at most 7 characters, such as 1.33333, which fits the 16.
  std::snprintf(text, sizeof text, "%g", scale);
  return text;
}

// Only a :dark name can fail here; for another name the answer is true without asking ThemeIsDark.
bool ThemeTookEffect(const std::string& theme) {
  // The length is tested first because size() is unsigned: for a name of three letters size() - 5
  // would wrap and substr would throw. Adwaita:dark has 12 characters, so its tail starts at 7 and
  // matches.
  const bool wantsDark = theme.size() >= 5 && theme.substr(theme.size() - 5) == ":dark";
  return !wantsDark || ThemeIsDark();
}

// Reports blank cells and host errors; true when there were none. Under a
// host rule a blank cell is what that host would show, and reported as such.
bool ReportProblems(const gallery::Gallery& gallery, const Host& host, const HostRule* rule) {
  for (const gallery::CellImage* cell : gallery.BlankCells()) {
    std::cerr << "vantrel: blank cell: " << cell->className << " / " << cell->label
              << " (its drawing left every pixel untouched"
              << (rule ? std::string(" under the host rule ") + rule->name : std::string()) << ")\n";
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
  // A rule excuses blank cells alone; host errors and stray pixels still fail the command under
  // it.
  return (rule || gallery.BlankCells().empty()) && gallery.CellsWithErrors().empty() &&
         gallery.CellsWithStrayPixels().empty() && host.errors().empty();
}

int RenderGallery(const GalleryArgs& args) {
  HostOptions hostOptions;
  // The rule must change the options before the Host takes them by move.
  if (args.hostRule) args.hostRule->apply(hostOptions);
  Host host(std::move(hostOptions));
  if (const int status = LoadPlugin("gallery", host, args.plugin)) return status;
  gallery::RenderOptions options;
  options.scale = args.scale;
  options.path = args.path;
  options.surroundings = args.surroundings;
  if (args.hostRule) options.redrawPosition = kHostRulePosition;
  gallery::Gallery result = gallery::Render(host, options);
  const std::string theme = args.theme.empty() ? "default theme" : "theme " + args.theme;
  // The title has to be complete before `result` is handed to Compose.
  result.title = std::filesystem::path(args.plugin).filename().string() + "  ·  " + theme + "  ·  scale " +
                 ScaleText(args.scale) +
                 (args.hostRule ? std::string("  ·  host rule ") + args.hostRule->name : std::string());
  SurfacePtr image = gallery::Compose(result, {});
  if (!WritePng(image.get(), args.output)) {
    std::cerr << "vantrel: cannot write " << args.output << "\n";
    return kExitCannotRun;
  }
  std::string error;
  // The large image is already written here, so a failure to write the cells leaves it in place.
  if (!args.cells.empty() && !gallery::WriteCells(result, args.cells, &error)) {
    std::cerr << "vantrel: " << error << "\n";
    return kExitCannotRun;
  }
  host.DestroyAll();
  const size_t errorsBeforeCheck = host.errors().size();
  host.FinalCheck();
  for (size_t i = errorsBeforeCheck; i < host.errors().size(); ++i) {
    std::cerr << "vantrel: host error at the end: " << Describe(host.errors()[i]) << "\n";
  }
  // Comes after DestroyAll and FinalCheck because it reads host.errors(), so that errors they add
  // count in the status too.
  const bool clean = ReportProblems(result, host, args.hostRule);
  std::cout << args.output << ": " << result.rows.size() << " classes, " << result.CellCount() << " cells, "
            << theme << ", scale " << ScaleText(args.scale) << ", " << cairo_image_surface_get_width(image.get())
            << " x " << cairo_image_surface_get_height(image.get()) << " pixels\n";
  return clean ? kExitSuccess : kExitCheckFailed;
}

}  // namespace

std::string GallerySynopsis() { return SynopsisOf(DescribeGalleryArguments); }

int GalleryCommand(const std::vector<std::string>& words) {
  GalleryArgs args;
  Arguments arguments = DescribeGalleryArguments(args);
  if (const std::optional<int> end = ReadWordsAndProbePlugin(arguments, words)) return *end;
  args.plugin = arguments.plugin();
  PrivateDisplay display;
  if (const int status = StartGtkInTheme(arguments, args.theme, display)) return status;
  if (!ThemeTookEffect(args.theme)) {
    std::cerr << "vantrel: the theme " << args.theme << " did not take effect\n";
    return kExitCannotRun;
  }
  // The Host and the image surface are local to RenderGallery, so neither outlives GDK's
  // connection, which is closed next.
  const int status = RenderGallery(args);
  CloseGdkBeforeOwnServer(display);
  return status;
}

}  // namespace workbench::tool
