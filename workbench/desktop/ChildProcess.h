// Child processes that cannot outlive the process that started them.
//
// A helper the workbench starts (a nested compositor, an X server, a
// validation case) must not keep running when its parent crashes or is
// killed: it would hold the parent's standard output open, and whatever
// waits for that output (ctest, a CI runner) would wait for ever. Each such
// child therefore lives in a process group of its own, which one kill ends
// together with anything it started, and asks the kernel to kill it when
// its parent goes, however the parent goes.
//
//   const pid_t parent = getpid();
//   const pid_t pid = fork();
//   if (pid == 0) {
//     TieToParent(parent);
//     execv(...);
//   }
//   AdoptChildGroup(pid);
//   ...
//   EndChildGroup(pid, std::chrono::seconds(2));   // on every exit path
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace workbench {

// In the child, straight after fork(): a process group of its own and
// SIGKILL when the parent ends. Ends the child at once when `parent` (the
// getpid() of the parent, taken before the fork) is already gone. Calls
// only async-signal-safe functions, so it is safe in a child of a threaded
// parent.
void TieToParent(pid_t parent);

// In the parent, after fork(): the same process group, set from this side
// too, so that it is in place before the parent's first kill whichever of
// the two runs first.
void AdoptChildGroup(pid_t child);

// Waits up to `wait` for the leader of a tied child's group to exit by
// itself, then sends SIGKILL to the whole group (whatever the leader left
// behind, and the leader itself when it is still running) and reaps the
// leader. The leader's wait status, or -1 when it was not this process's
// child; `exitedByItself` (optional) tells whether it ended within `wait`.
int ReapChildGroup(pid_t leader, std::chrono::milliseconds wait, bool* exitedByItself);

// Ends the group `leader` leads: SIGTERM to the group, up to `grace` for
// the leader to exit, then as ReapChildGroup.
int EndChildGroup(pid_t leader, std::chrono::milliseconds grace);

// Runs `argv` (argv[0] a path) as a tied child with its standard input from
// /dev/null and its standard output and error into `outputPath` (or
// /dev/null when empty), so that it never holds the parent's streams. The
// child's pid, or -1 with `error` set.
pid_t SpawnTied(const std::vector<std::string>& argv, const std::string& outputPath, std::string* error);

}  // namespace workbench
