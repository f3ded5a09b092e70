// Every command of the tool against every kind of file that is no good
// plug-in: each ends with its documented status and one line naming the
// user's own path and what is wrong, never a crash, a hang or a temporary
// copy left behind. The tool runs as its own process (under qemu for the
// AArch64 build), with TMPDIR pointed at a folder the test then finds empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

#if defined(__aarch64__)
constexpr uint16_t kOtherMachine = 62;  // x86-64
const char* const kOtherTool = "build/native/bin/vantrel";
#else
constexpr uint16_t kOtherMachine = 183;  // AArch64
const char* const kOtherTool = "qemu-aarch64 build/aarch64/bin/vantrel";
#endif

// A hang must end well within the run's own limit below.
#if defined(__aarch64__)
const char* const kLoadTimeout = "8";
#else
const char* const kLoadTimeout = "3";
#endif
constexpr int kRunLimitSeconds = 120;

struct Ran {
  int status = -1;  // the exit status; 128 + N for a death by signal N
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FixturePath(const char* name) { return std::string(VANTREL_FIXTURE_DIR) + "/lib" + name + ".so"; }

// In a sanitizer build the sanitizer would catch the fixture's crash itself
// and end the child with its own report and exit status; the tool's guard
// must see the signal as it would in a plain build.
std::string SignalsLeftToTheTool() {
  const char* inherited = std::getenv("ASAN_OPTIONS");
  std::string options = "ASAN_OPTIONS=";
  if (inherited != nullptr && *inherited != '\0') options += std::string(inherited) + ":";
  return options + "handle_segv=0:handle_sigbus=0:handle_abort=0";
}

// Runs the tool with `words`, with TMPDIR set to `tmp`, in `work`; without
// DISPLAY unless `display`.
Ran RunTool(const std::vector<std::string>& words, const fs::path& tmp, const fs::path& work, bool display = true) {
  std::vector<std::string> argv;
  if (std::string(VANTREL_TOOL_EMULATOR).size()) argv.push_back(VANTREL_TOOL_EMULATOR);
  argv.push_back(VANTREL_TOOL_PATH);
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> args;
  for (std::string& word : argv) args.push_back(word.data());
  args.push_back(nullptr);

  std::vector<std::string> env{"TMPDIR=" + tmp.string(), std::string("VANTREL_LOAD_TIMEOUT=") + kLoadTimeout,
                               SignalsLeftToTheTool()};
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("TMPDIR=", 0) == 0 || text.rfind("VANTREL_LOAD_TIMEOUT=", 0) == 0) continue;
    if (text.rfind("ASAN_OPTIONS=", 0) == 0) continue;
    if (!display && text.rfind("DISPLAY=", 0) == 0) continue;
    env.push_back(text);
  }
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const fs::path errPath = work / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Ran ran;
  if (spawned != 0) return ran;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunLimitSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ran.err = "(killed: the tool ran past " + std::to_string(kRunLimitSeconds) + " s)";
      return ran;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.err = ReadFile(errPath);
  return ran;
}

struct Command {
  std::string name;
  std::vector<std::string> extra;  // what the command needs beside the plug-in
};

struct BadFile {
  const char* name;
  // Makes the file in `folder`; returns the path the user gives.
  std::function<std::string(const fs::path& folder)> make;
  int status;
  std::string said;  // what the line says after the path
};

std::string Written(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

std::vector<BadFile> BadFiles() {
  return {
      {"missing file", [](const fs::path& folder) { return (folder / "libMissing.so").string(); }, 3, "no such file"},
      {"directory", [](const fs::path& folder) { return folder.string(); }, 3, "is a directory, not a plug-in file"},
      {"text file", [](const fs::path& folder) { return Written(folder / "notes.so", "not a library\n"); }, 3,
       "is not a shared library"},
      {"truncated ELF",
       [](const fs::path& folder) { return Written(folder / "cut.so", ReadFile(VANTREL_PLUGIN_PATH).substr(0, 5000)); },
       3, "is truncated"},
      {"other architecture",
       [](const fs::path& folder) {
         std::string bytes = ReadFile(FixturePath("vantrel_fixture_registers_nothing"));
         bytes[18] = static_cast<char>(kOtherMachine & 0xff);
         bytes[19] = static_cast<char>(kOtherMachine >> 8);
         return Written(folder / "other.so", bytes);
       },
       3, "library and this vantrel runs"},
      {"crashes at load", [](const fs::path&) { return FixturePath("vantrel_fixture_crashes_at_load"); }, 3,
       "crashed while loading, signal 11"},
      {"crashes in a constructor",
       [](const fs::path&) { return FixturePath("vantrel_fixture_crashes_in_constructor"); }, 3,
       "crashed while loading, signal 11"},
      {"hangs at load", [](const fs::path&) { return FixturePath("vantrel_fixture_hangs_at_load"); }, 3,
       "did not finish loading within"},
      {"a library dlopen refuses", [](const fs::path&) { return FixturePath("vantrel_fixture_needs_a_missing_symbol"); },
       3, "undefined symbol: vantrel_fixture_defined_nowhere"},
      {"registers nothing", [](const fs::path&) { return FixturePath("vantrel_fixture_registers_nothing"); }, 1,
       "registered no control class"},
  };
}

class ToolLoadingTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vantrel-loading-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(ToolLoadingTest, EveryCommandRefusesEveryBadFileWithItsStatusAndTheUsersPathAndLeavesNothing) {
  if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  const std::vector<Command> commands = {
      {"catalog", {}},
      {"gallery", {"-o", "gallery.png"}},
      {"reference", {"-o", "controls.md"}},
      {"play", {"--screenshot", "play.png"}},
      {"validate", {}},
  };
  const std::vector<BadFile> badFiles = BadFiles();
  for (size_t row = 0; row < badFiles.size(); ++row) {
    const BadFile& bad = badFiles[row];
    for (const Command& command : commands) {
      const std::string where = command.name + " x " + bad.name;
      const fs::path folder = root_ / (command.name + "-" + std::to_string(row));
      const fs::path files = folder / "files";
      const fs::path tmp = folder / "tmp";
      const fs::path work = folder / "work";
      for (const fs::path& made : {files, tmp, work}) fs::create_directories(made);
      const std::string plugin = bad.make(files);
      std::vector<std::string> words{command.name, plugin};
      words.insert(words.end(), command.extra.begin(), command.extra.end());

      const Ran ran = RunTool(words, tmp, work);
      EXPECT_EQ(ran.status, bad.status) << where << "\n" << ran.err;
      EXPECT_THAT(ran.err, HasSubstr("vantrel " + command.name + ": " + plugin + ": ")) << where;
      EXPECT_THAT(ran.err, HasSubstr(bad.said)) << where;
      EXPECT_THAT(ran.err, Not(HasSubstr("vantrel-plugin-"))) << where << ": a temporary copy was named";
      if (std::string(bad.name) == "other architecture") {
        EXPECT_THAT(ran.err, HasSubstr(std::string(kOtherTool) + " " + command.name + " " + plugin)) << where;
      }
      std::vector<std::string> left;
      for (const auto& entry : fs::recursive_directory_iterator(tmp)) left.push_back(entry.path().string());
      EXPECT_THAT(left, testing::IsEmpty()) << where << ": left in TMPDIR";
      std::vector<std::string> outputs;
      for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path().filename() != "stderr.txt") outputs.push_back(entry.path().string());
      }
      EXPECT_THAT(outputs, testing::IsEmpty()) << where << ": an output was written";
    }
  }
}

TEST_F(ToolLoadingTest, APlaygroundScreenshotNeedsNoDisplay) {
  if (std::string(VANTREL_PLUGIN_PATH).empty()) GTEST_SKIP() << "the plug-in is not built";
  const fs::path tmp = root_ / "tmp";
  fs::create_directories(tmp);
  const Ran ran = RunTool({"play", VANTREL_PLUGIN_PATH, "--screenshot", "play.png"}, tmp, root_, false);
  EXPECT_EQ(ran.status, 0) << ran.err;
  const std::string png = ReadFile(root_ / "play.png");
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
}

// The list of cases reads the plug-in's classes through the load case,
// whose time limit --timeout-scale scales as it scales every case's: a
// plug-in that hangs while loading is given up on after 60 s x 0.02.
TEST_F(ToolLoadingTest, TheListOfCasesGivesUpOnAHangingLoadWithinTheScaledTimeLimit) {
  const fs::path tmp = root_ / "tmp";
  fs::create_directories(tmp);
  const auto start = std::chrono::steady_clock::now();
  const Ran ran = RunTool(
      {"validate", FixturePath("vantrel_fixture_hangs_at_load"), "--list", "--timeout-scale", "0.02"}, tmp, root_);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(ran.status, 3) << ran.err;
  EXPECT_THAT(ran.err, HasSubstr("did not load")) << ran.err;
  EXPECT_LT(seconds, 30.0) << "the load case kept its unscaled time limit";
}

}  // namespace
