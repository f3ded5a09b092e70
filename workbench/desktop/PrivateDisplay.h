// A private X server for commands that draw when the user has no display,
// and the environment GTK needs to start quickly and headless.
#pragma once

#include <sys/types.h>

#include <string>

namespace workbench {

// An Xvfb of the process's own, on a display number the server chooses
// itself (-displayfd), so that two runs never collide. Start sets DISPLAY;
// the destructor stops the server and waits for it.
class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool Start(std::string* error);
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Sets the environment GTK needs to start quickly and headless (no
// accessibility bus, no dconf), leaving values the user set alone.
void SetQuietGtkEnvironment();

}  // namespace workbench
