// `vantrel validate` on copies of the second plug-in (tests/second_plugin/)
// with one fault planted each (lib/planted/, see its CMakeLists.txt): the
// run fails (exit 1), one of its findings names the class, the callback and
// the fault, and the reproducer that finding prints fails the same way when
// it is run. Every run is narrowed with validate's own options to the cases
// that show the fault, as a plug-in author would narrow it once told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/CommandInChild.h"
#include "support/TimeoutScale.h"
#include "tool/Commands.h"

#ifndef VANTREL_PLANTED_DIR
#define VANTREL_PLANTED_DIR ""
#define VANTREL_PLANTED_PREFIX ""
#endif

namespace {

namespace fs = std::filesystem;
namespace tool = workbench::tool;
using ::testing::HasSubstr;

using vantrel_test::ChildRun;

// `vantrel validate WORDS...` in a child process, as from the shell.
ChildRun Validate(const std::vector<std::string>& words, const fs::path& scratch) {
  return vantrel_test::RunAndRead(tool::ValidateCommand, words, scratch);
}

std::vector<std::string> TimeoutScale() {
  return {"--timeout-scale", std::to_string(vantrel_test::ChildTimeoutScale())};
}

// One finding of the text report: its heading ("CLASSES: FAULT"), the rest
// of its lines, and the reproducer it ends with.
struct Finding {
  std::string heading;
  std::string body;
  std::string reproducer;
};

// "  12. HEADING" gives HEADING; any other line nothing.
std::optional<std::string> HeadingOf(const std::string& line) {
  if (line.rfind("  ", 0) != 0) return std::nullopt;
  size_t at = 2;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
  if (at == 2 || line.compare(at, 2, ". ") != 0) return std::nullopt;
  return line.substr(at + 2);
}

std::vector<Finding> FindingsIn(const std::string& report) {
  std::vector<Finding> findings;
  std::istringstream in(report);
  bool inReproducer = false;
  for (std::string line; std::getline(in, line);) {
    if (const std::optional<std::string> heading = HeadingOf(line)) {
      findings.push_back({*heading, {}, {}});
      inReproducer = false;
      continue;
    }
    if (findings.empty()) continue;
    if (line.empty() || line.rfind("  ", 0) != 0) {
      inReproducer = false;
      continue;
    }
    if (line == "     reproducer:") {
      inReproducer = true;
      continue;
    }
    if (inReproducer) {
      findings.back().reproducer += line.substr(std::min<size_t>(line.size(), 7)) + "\n";
    } else {
      findings.back().body += line + "\n";
    }
  }
  return findings;
}

struct PlantedFault {
  const char* name;                // as in tests/second_plugin's VANTREL_PLANTED_FAULTS
  std::vector<std::string> narrow;  // validate's options that keep to the cases showing it
  const char* fault;               // the finding's heading after the classes
  const char* detail;              // what the finding says happened
};

void PrintTo(const PlantedFault& planted, std::ostream* out) { *out << planted.name; }

// Every finding here is charged to the tally's two generations: they share
// one behaviour table, so a fault planted in it is theirs together.
constexpr const char* kCharged = "Tally and DesktopTally: ";

class PlantedFaultTest : public ::testing::TestWithParam<PlantedFault> {
 protected:
  void SetUp() override {
    if (std::string(VANTREL_PLANTED_DIR).empty()) GTEST_SKIP() << "the planted copies are not built";
    plugin_ = fs::path(VANTREL_PLANTED_DIR) / (std::string(VANTREL_PLANTED_PREFIX) + GetParam().name + ".so");
    ASSERT_TRUE(fs::exists(plugin_)) << plugin_;
    ASSERT_TRUE(scratch_.Make("vantrel-planted"));
  }

  // The run the reproducer stands for: a sequence replayed from a file, or
  // the command it spells out ("vantrel validate PLUGIN --case ID").
  ChildRun RunReproducer(const std::string& reproducer) {
    const std::string command = "vantrel validate PLUGIN ";
    std::vector<std::string> words{plugin_.string()};
    if (reproducer.rfind(command, 0) == 0) {
      std::istringstream rest(reproducer.substr(command.size()));
      for (std::string word; rest >> word;) words.push_back(word);
    } else {
      const fs::path file = scratch_ / "reproducer.txt";
      std::ofstream(file) << reproducer;
      words.insert(words.end(), {"--replay", file.string()});
    }
    for (const std::string& word : TimeoutScale()) words.push_back(word);
    return Validate(words, scratch_.path());
  }

  fs::path plugin_;
  vantrel_test::ScratchFolder scratch_;
};

TEST_P(PlantedFaultTest, ValidateNamesTheFaultAndItsReproducerReplays) {
  const PlantedFault& planted = GetParam();
  std::vector<std::string> words{plugin_.string(), "--seed", "1"};
  words.insert(words.end(), planted.narrow.begin(), planted.narrow.end());
  for (const std::string& word : TimeoutScale()) words.push_back(word);
  const ChildRun run = Validate(words, scratch_.path());
  ASSERT_EQ(run.status, 1) << run.out << run.err;

  const std::vector<Finding> findings = FindingsIn(run.out);
  const std::string heading = kCharged + std::string(planted.fault);
  const auto named = std::find_if(findings.begin(), findings.end(),
                                  [&](const Finding& finding) { return finding.heading == heading; });
  ASSERT_NE(named, findings.end()) << "no finding \"" << heading << "\" in\n" << run.out;
  EXPECT_THAT(named->body, HasSubstr(planted.detail)) << run.out;
  ASSERT_FALSE(named->reproducer.empty()) << run.out;

  const ChildRun again = RunReproducer(named->reproducer);
  EXPECT_EQ(again.status, 1) << named->reproducer << again.out << again.err;
  EXPECT_THAT(again.out, HasSubstr(planted.fault)) << named->reproducer << "\n" << again.err;
}

// A sanitizer build catches the crash itself and reports it.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kCrashInDrag = "crashed with a sanitizer report in mouseDrag";
#else
constexpr const char* kCrashInDrag = "crashed with Segmentation fault (signal 11) in mouseDrag";
#endif

const std::vector<std::string> kTallySequences{"--group", "sequences", "--class", "Tally"};

const PlantedFault kPlantedFaults[] = {
    // A leak is one fault wherever the hold was taken; what happened names
    // the callback that took the latest hold.
    {"leaked_string_hold", kTallySequences, "leaks a String hold", "the latest in get Caption"},
    {"released_lent_hold", kTallySequences, "over-release in REALUnlockObject during redraw",
     "released by the plug-in, which holds none of it"},
    {"boolean_above_bit0", kTallySequences, "bad Boolean in mouseDown", "returned the register 0x2, not 0 or 1"},
    {"write_outside_data", kTallySequences, "a write outside the instance data in Create",
     "wrote outside its instance data: bytes 48 around its 48 bytes"},
    // Charged to the class that wrote, not to the case: a lamp sequence
    // that makes a tally and sets its Count.
    {"offset_past_data", {"--group", "sequences", "--class", "DesktopLamp"}, "a write outside the instance data in set Count",
     "wrote outside its instance data: bytes 48..51 around its 48 bytes"},
    // Only the Desktop generation asks with the other class's token.
    {"foreign_event_token", {"--group", "sequences", "--class", "DesktopTally"},
     "an event token of another class in GetEventInstance during mouseDown",
     "the token of Tally.Tapped, which is not in the event table of DesktopTally"},
    {"open_cairo_save", kTallySequences, "a cairo_save left open in redraw",
     "the drawing saved the cairo context more often than it restored it"},
    {"crash_in_callback", kTallySequences, kCrashInDrag, "in mouseDrag of Tally"},
    // The host whose REALGetControlGraphics answers null, as a press draws
    // at once.
    {"unchecked_null", {"--case", "null-control-graphics"}, "null handle in REALGetGraphicsOrigin during mouseDown",
     "called with a null handle"},
    // The host-contract cases, which hold any class to the host model.
    {"ink_outside_clip", {"--case", "ink-inside-bounds"}, "redraw put ink outside the control's rectangle",
     "pixel(s) outside the context's clip"},
    {"origin_ignored", {"--case", "redrawat-origin"},
     "redrawAt did not land at the bounds minus the Graphics' origin", "which it repeats unmoved"},
    {"answer_whole_register", {"--case", "boolean-low-byte"},
     "mouseDown read Tapped's Boolean answer beyond its low 8 bits", "False answered as 0xFFFFFFFFFFFFFF00"},
    {"arguments_cut_to_32_bits", {"--case", "wide-event-arguments"}, "mouseDown passed Tapped's X cut to 32 bits",
     "-3 arrived as 4294967293"},
    {"badge_without_hold", {"--case", "object-after-give-back"},
     "redraw used a Picture after the plug-in's holds on it ended", "lockPictureDescription"},
};

INSTANTIATE_TEST_SUITE_P(Planted, PlantedFaultTest, ::testing::ValuesIn(kPlantedFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
