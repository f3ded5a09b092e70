// libFuzzer entry point: every input is a sequence of host calls (any bytes
// decode to one), run against the plug-in loaded once into a workbench host.
// A broken invariant (host error, leaked or over-released hold, GLib
// critical, damaged cairo state) aborts with the decoded sequence printed, so
// that `vantrel validate PLUGIN --replay FILE` can run it again; a crash is
// caught by the sanitizers.
//
// Needs a display: run under xvfb-run with NO_AT_BRIDGE=1 GTK_A11Y=none
// GSETTINGS_BACKEND=memory. The plug-in is the one built beside this target,
// or VANTREL_PLUGIN if set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/Host.h"
#include "validator/ValidateRandom.h"

namespace {

constexpr size_t kMaxOps = 300;

// Made once and never destroyed: the host must outlive the workbench's own
// static tables, which go first at exit.
workbench::Host* gHost = nullptr;
std::vector<std::string> gClasses;

std::string PluginPath() {
  const char* path = std::getenv("VANTREL_PLUGIN");
  return path && *path ? path : VANTREL_PLUGIN_PATH;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string message;
  if (!workbench::EnsureGtk(&message)) {
    std::fprintf(stderr, "vantrel_sequence_fuzzer: %s; run under xvfb-run\n", message.c_str());
    std::exit(1);
  }
  gHost = new workbench::Host();
  if (!gHost->Load(PluginPath())) {
    std::fprintf(stderr, "vantrel_sequence_fuzzer: %s\n", gHost->loadError().c_str());
    std::exit(1);
  }
  gClasses = gHost->registry().Names();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  workbench::validate::Sequence sequence = workbench::validate::DecodeSequence(data, size, gClasses);
  if (sequence.ops.empty()) return 0;
  if (sequence.ops.size() > kMaxOps) sequence.ops.resize(kMaxOps);
  gHost->ClearLogs();
  const workbench::validate::SequenceOutcome outcome = workbench::validate::RunSequence(*gHost, sequence);
  if (!outcome.passed) {
    std::fprintf(stderr, "vantrel_sequence_fuzzer: %s\nthe sequence:\n%s", outcome.problem.c_str(),
                 workbench::validate::FormatSequence(sequence).c_str());
    std::abort();
  }
  return 0;
}
