// What the plug-in made the host do, in order: the events it raised, the
// pictures it drew, the actions it performed, the exceptions it raised, the
// accelerator captions it set and, while tracing is on, every call it made
// into the host. The entry points and event handlers write here; tests and
// the validator read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Abi.h"
#include "host/Control.h"
#include "host/Objects.h"

namespace workbench {

struct PictureDraw {
  Graphics* graphics = nullptr;
  Picture* picture = nullptr;
  abi::ControlBounds destination{};
  int32_t option = 0;
};

struct RaisedException {
  std::string className{};
  abi::HostObject exception = nullptr;
};

struct AcceleratorCall {
  Control* control = nullptr;
  std::optional<std::string> caption{};  // nullopt for a null string
};

class HostLogs {
 public:
  // ---- Reading --------------------------------------------------------------
  const std::vector<RaisedEvent>& events() const { return events_; }
  std::vector<std::string> EventNames() const;
  std::vector<std::string> EventNamesFor(const Control& control) const;
  const std::vector<PictureDraw>& pictureDraws() const { return pictureDraws_; }
  // Receivers in the order "PerformAction" reached them.
  const std::vector<Receiver*>& actions() const { return actions_; }
  const std::vector<RaisedException>& raisedExceptions() const { return raisedExceptions_; }
  const std::vector<AcceleratorCall>& acceleratorCalls() const { return acceleratorCalls_; }
  void ClearEvents() { events_.clear(); }
  // Every log but the call trace.
  void Clear();

  // Every entry point, host method and event handler call, by name, while
  // tracing is on (off by default).
  void SetCallTracing(bool on) { tracing_ = on; }
  const std::vector<std::string>& callTrace() const { return callTrace_; }
  void ClearCallTrace() { callTrace_.clear(); }

  // ---- Writing (the host's side of the interface) ---------------------------
  void NoteEvent(RaisedEvent event) { events_.push_back(std::move(event)); }
  void NotePictureDraw(const PictureDraw& draw) { pictureDraws_.push_back(draw); }
  void NoteAction(Receiver* receiver) { actions_.push_back(receiver); }
  void NoteException(RaisedException exception) { raisedExceptions_.push_back(std::move(exception)); }
  void NoteAccelerator(AcceleratorCall call) { acceleratorCalls_.push_back(std::move(call)); }
  void NoteCall(const char* where) {
    if (tracing_) callTrace_.emplace_back(where);
  }

 private:
  std::vector<RaisedEvent> events_{};
  std::vector<PictureDraw> pictureDraws_{};
  std::vector<Receiver*> actions_{};
  std::vector<RaisedException> raisedExceptions_{};
  std::vector<AcceleratorCall> acceleratorCalls_{};
  bool tracing_ = false;
  std::vector<std::string> callTrace_{};
};

}  // namespace workbench
