// Writes the fuzzer's seed corpus: generated sequences for every class the
// plug-in registers, in the byte form the fuzzer reads. The class list is
// the plug-in's registration order, which the first byte of an input
// indexes. The plug-in is the one built beside this program, or
// VANTREL_PLUGIN if set.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/Host.h"
#include "validator/ValidateRandom.h"

namespace {

std::string PluginPath() {
  const char* path = std::getenv("VANTREL_PLUGIN");
  return path && *path ? path : VANTREL_PLUGIN_PATH;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantrel_fuzz_corpus DIRECTORY\n");
    return 2;
  }
  workbench::Host host;
  if (!host.Load(PluginPath())) {
    std::fprintf(stderr, "vantrel_fuzz_corpus: %s\n", host.loadError().c_str());
    return 3;
  }
  const std::vector<std::string> classes = host.registry().Names();
  workbench::validate::GeneratorOptions options;
  options.length = 60;
  for (size_t i = 0; i < classes.size(); ++i) {
    const workbench::validate::Sequence sequence =
        workbench::validate::GenerateSequence(workbench::validate::MixSeed(2026, classes[i]), classes[i], classes, options);
    const std::vector<uint8_t> bytes = workbench::validate::EncodeSequence(sequence, classes);
    std::ofstream out(std::string(argv[1]) + "/" + classes[i] + ".seq", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
