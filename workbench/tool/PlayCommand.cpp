/*
 * Shows a plug-in's controls in a live window, or paints them once and saves a screenshot.
 * PlayCommand parses the words, selects the theme before GTK starts and loads the plug-in; Play
 * then runs the window and checks the host after it is gone. No X server is started here: an unset
 * or empty DISPLAY ends the command with status 1.
 */
#include <cstdlib>
#include <iostream>

#include "desktop/PrivateDisplay.h"
#include "desktop/Theme.h"
#include "host/Host.h"
#include "playground/Playground.h"
#include "tool/Arguments.h"
#include "tool/Commands.h"

namespace workbench::tool {
namespace {

// An empty screenshot selects the interactive window.
struct PlayArgs {
  std::string plugin;
  std::string theme;
  std::string screenshot;
};

constexpr const char* kPlayUsage = "usage: vantrel play PLUGIN.so [--theme NAME] [--screenshot FILE]\n";

// Runs the main loop until every control has been shown once and the
// window has settled, or a few seconds have passed.
void WaitUntilPainted(const Playground& playground) {
  // Running out of these ten seconds is no error: the wait just ends, and the screenshot is taken
  // of whatever has been painted.
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  const auto allPainted = [&playground] {
    for (const auto& hosted : playground.hosted()) {
      if (!hosted->painted) return false;
    }
    return true;
  };
  while (g_get_monotonic_time() < deadline && !allPainted()) {
    // FALSE returns at once when no event is waiting, so the clock is looked at again; the 2 ms
    // sleep keeps the loop from spinning.
    gtk_main_iteration_do(FALSE);
    g_usleep(2000);
  }
  const gint64 settle = g_get_monotonic_time() + G_USEC_PER_SEC / 4;
  while (g_get_monotonic_time() < settle) {
    gtk_main_iteration_do(FALSE);
    g_usleep(2000);
  }
}

// Runs the window until it is closed, or, for a screenshot, until every
// control has shown; then checks the host.
int Play(Host& host, const PlayArgs& args) {
  std::string error;
  // Starts true so that an interactive run, which writes nothing, does not count as a failed
  // write.
  bool written = true;
  {
    // The playground is built on the host by reference, so the inner block ends its life before
    // DestroyAll and FinalCheck run.
    Playground playground(host);
    if (!playground.Build(&error)) {
      std::cerr << "vantrel: " << error << "\n";
      return 1;
    }
    if (args.screenshot.empty()) {
      playground.Run();
    } else {
      playground.Show();
      WaitUntilPainted(playground);
      written = playground.WriteScreenshot(args.screenshot);
      if (written) std::cout << "wrote " << args.screenshot << "\n";
    }
  }
  host.DestroyAll();
  host.FinalCheck();
  for (const HostError& hostError : host.errors()) std::cerr << "vantrel: host error: " << Describe(hostError) << "\n";
  if (!written) std::cerr << "vantrel: cannot write " << args.screenshot << "\n";
  return written && host.errors().empty() ? 0 : 1;
}

}  // namespace

int PlayCommand(const std::vector<std::string>& words) {
  PlayArgs args;
  Arguments arguments(kPlayUsage);
  arguments.Option({"--theme"}, Text(args.theme));
  arguments.Option({"--screenshot"}, Text(args.screenshot));
  if (!arguments.Parse(words)) return arguments.UsageError();
  args.plugin = arguments.plugin();
  SetQuietGtkEnvironment();
  std::string error;
  if (!args.theme.empty() && !SelectTheme(args.theme, &error)) {
    std::cerr << "vantrel: " << error << "\n";
    return 2;
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::cerr << "vantrel: the playground is a window and needs a display (DISPLAY is not set; "
                 "try xvfb-run for a screenshot)\n";
    return 1;
  }
  if (!EnsureGtk(&error)) {
    std::cerr << "vantrel: " << error << "\n";
    return 1;
  }
  Host host;
  if (!host.Load(args.plugin)) {
    std::cerr << "vantrel: " << host.loadError() << "\n";
    return 1;
  }
  return Play(host, args);
}

}  // namespace workbench::tool
