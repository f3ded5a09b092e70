// One plug-in control in one of the two hosts the suite drives it through
// (the workbench with its full accounting, or the lean host), with the
// Graphics its redraws go to. Cases set a control's state through this
// interface the way a host program would: properties, and the mouse and
// focus callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Drawers.h"
#include "LeanHost.h"
#include "host/Host.h"

namespace bench {

class PluginInstance : public Drawer {
 public:
  virtual void SetInteger(const std::string& property, int32_t value) = 0;
  virtual void SetBoolean(const std::string& property, bool value) = 0;
  virtual void SetString(const std::string& property, const std::string& text) = 0;
  // A "Color" property takes the value, a "ColorGroup" one a group of it.
  virtual void SetColor(const std::string& property, uint32_t rgb) = 0;
  virtual void SetPicture(const std::string& property, int width, int height) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void MouseEnter() = 0;
  virtual void MouseMove(int32_t x, int32_t y) = 0;
  virtual bool MouseDown(int32_t x, int32_t y) = 0;
  virtual void FocusGained() = 0;
  virtual void Handle(const std::string& eventName) = 0;

  // Non-drawing callbacks, for their cost.
  virtual void MouseDrag(int32_t x, int32_t y) = 0;
  virtual int32_t GetInteger(const std::string& property) = 0;
  virtual bool GetBoolean(const std::string& property) = 0;
  // Reads a string property; the host ends the hold that comes with it.
  virtual void ReadString(const std::string& property) = 0;
  virtual void Idle() = 0;

  // The full redraw (slot redraw) into the instance's Graphics.
  void Draw() override = 0;
};

// Both hosts, loaded once for the process.
struct Hosts {
  workbench::Host* workbench = nullptr;
  LeanHost* lean = nullptr;
};

// Loads both hosts with private copies of the plug-in. False, with a
// message, when GTK or a load fails.
bool LoadHosts(const std::string& pluginPath, Hosts* hosts, std::string* error);

enum class HostKind { Workbench, Lean };
const char* HostName(HostKind kind);

// A new control of the class at (0, 0) with the size, and a Graphics of
// that size.
std::unique_ptr<PluginInstance> CreateInstance(const Hosts& hosts, HostKind kind, const std::string& className,
                                               int width, int height);

}  // namespace bench
