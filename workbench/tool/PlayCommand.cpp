/*
 * Shows the plug-in's controls in a window, either live until it is closed or just long enough to
 * write a picture of it. PlayCommand settles the display and GTK, then opens a scope for the Host;
 * Play opens a narrower one for the Playground. This nesting sets the order of the end: the
 * Playground goes first, then the Host, then GDK's connection, and last the display server if the
 * command started one.
 */
#include <cstdlib>
#include <iostream>

#include "desktop/PrivateDisplay.h"
#include "host/Host.h"
#include "playground/Playground.h"
#include "tool/Arguments.h"
#include "tool/CommandSupport.h"
#include "tool/Commands.h"
#include "tool/PluginLoading.h"

namespace workbench::tool {
namespace {

struct PlayArgs {
  std::string plugin;
  std::string theme;
  std::string screenshot;
  std::string log;
};

Arguments DescribePlayArguments(PlayArgs& parsed) {
  Arguments arguments("play",
                      "A live window hosting one instance of every class, with an event log and a property\n"
                      "inspector. It needs a display; with --screenshot it brings up an X server of its own\n"
                      "when there is none, shows every control once, writes the picture and ends.");
  arguments.Option({"--theme"}, "NAME", "any installed GTK theme, NAME:dark for its dark variant",
                   ThemeName(parsed.theme));
  arguments.Option({"--screenshot"}, "FILE", "write the window as a PNG once every control has shown, and end",
                   NonEmptyText(parsed.screenshot));
  arguments.Option({"--log"}, "FILE", "also write the event log, as the window shows it, to FILE",
                   NonEmptyText(parsed.log));
  return arguments;
}

// Runs the main loop until every control has been shown once and the
// window has settled, or a few seconds have passed.
void WaitUntilPainted(const Playground& playground) {
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  // With no hosted control at all this is true at once, and only the settling time is waited.
  const auto allPainted = [&playground] {
    for (const auto& hosted : playground.hosted()) {
      if (!hosted->painted) return false;
    }
    return true;
  };
  while (g_get_monotonic_time() < deadline && !allPainted()) {
    // FALSE keeps the call from blocking when no event is pending, so the clock is looked at again
    // and the deadline holds; the sleep of 2 ms keeps the loop from spinning.
    gtk_main_iteration_do(FALSE);
    g_usleep(2000);
  }
  // Runs in full even when the deadline has passed, so the whole wait is about 10.25 seconds at
  // the longest.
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
  bool written = true;
  {
    // Lives in this block so that it is gone before the host destroys its controls and makes its
    // final check.
    Playground playground(host);
    if (!playground.Build(&error)) {
      std::cerr << "vantrel: " << error << "\n";
      return kExitCheckFailed;
    }
    if (!args.log.empty() && !playground.SetLogFile(args.log, &error)) {
      std::cerr << "vantrel: " << error << "\n";
      return kExitCannotRun;
    }
    if (args.screenshot.empty()) {
      playground.Run();
    } else {
      playground.Show();
      WaitUntilPainted(playground);
      // A failed write is only noted here, so the host is still checked and its errors printed
      // before the command ends with kExitCannotRun.
      written = playground.WriteScreenshot(args.screenshot);
      if (written) std::cout << "wrote " << args.screenshot << "\n";
    }
  }
  host.DestroyAll();
  host.FinalCheck();
  for (const HostError& hostError : host.errors()) std::cerr << "vantrel: host error: " << Describe(hostError) << "\n";
  if (!written) {
    std::cerr << "vantrel: cannot write " << args.screenshot << "\n";
    return kExitCannotRun;
  }
  return host.errors().empty() ? kExitSuccess : kExitCheckFailed;
}

}  // namespace

std::string PlaySynopsis() { return SynopsisOf(DescribePlayArguments); }

int PlayCommand(const std::vector<std::string>& words) {
  PlayArgs args;
  Arguments arguments = DescribePlayArguments(args);
  if (const std::optional<int> end = ReadWordsAndProbePlugin(arguments, words)) return *end;
  args.plugin = arguments.plugin();
  const char* userDisplay = std::getenv("DISPLAY");
  const bool haveDisplay = userDisplay && *userDisplay;
  // Tested before StartGtkInTheme, which would otherwise start an X server of its own and leave
  // the window where the user cannot see it.
  if (!haveDisplay && args.screenshot.empty()) {
    std::cerr << "vantrel: the playground is a window and needs a display (DISPLAY is not set; "
                 "--screenshot FILE works without one)\n";
    return kExitCannotRun;
  }
  PrivateDisplay display;
  if (const int status = StartGtkInTheme(arguments, args.theme, display)) return status;
  int status = kExitNotLoaded;
  {
    // The block destroys the Host before GDK's connection is closed.
    Host host;
    status = LoadPlugin("play", host, args.plugin);
    if (status == kExitSuccess) status = Play(host, args);
  }
  CloseGdkBeforeOwnServer(display);
  return status;
}

}  // namespace workbench::tool
