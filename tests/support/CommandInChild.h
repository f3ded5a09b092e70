// Runs one of the tool's commands in a child process, as from the shell,
// with its standard output and error going to two files, and reads files
// back whole, in a scratch folder of the test's own. For tests of commands
// that bring up GTK or an X server of their own, or that a planted fault may
// crash.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel_test {

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The command's exit status; -1 when it did not exit by itself.
inline int RunInChild(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& words,
                      const std::filesystem::path& out, const std::filesystem::path& err) {
  const pid_t child = fork();
  if (child == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(125);
    const int status = command(words);
    fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a command run in a child left: its exit status and what it wrote.
struct ChildRun {
  int status = -1;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// RunInChild with the standard output and error going to "stdout" and
// "stderr" in `folder`, both read back.
inline ChildRun RunAndRead(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& words,
                           const std::filesystem::path& folder) {
  ChildRun ran;
  ran.status = RunInChild(command, words, folder / "stdout", folder / "stderr");
  ran.out = Slurp(folder / "stdout");
  ran.err = Slurp(folder / "stderr");
  return ran;
}

// A folder of its own under /tmp for one test, removed with all in it when
// the test's fixture goes.
class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Makes the folder, named "/tmp/PREFIX-" and six characters; false when
  // it could not be made.
  bool Make(const std::string& prefix) {
    std::string pattern = "/tmp/";
    pattern += prefix;
    pattern += "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    path_ = pattern;
    return true;
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace vantrel_test
