// Writes the fuzzer's seed corpus: generated sequences for every class, in
// the byte form the fuzzer reads. The class list is the plug-in's
// registration order, which the first byte of an input indexes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "validator/ValidateRandom.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantrel_fuzz_corpus DIRECTORY\n");
    return 2;
  }
  const std::vector<std::string> classes = {
      "BevelButton",        "ProgressWheel",        "UpDownArrows",        "Placard",
      "Separator",          "PopupArrow",           "DisclosureTriangle",  "ImageWell",
      "DesktopBevelButton", "DesktopProgressWheel", "DesktopUpDownArrows", "DesktopSeparator",
      "DesktopPopupArrow",  "DesktopDisclosureTriangle", "DesktopImageViewer"};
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
