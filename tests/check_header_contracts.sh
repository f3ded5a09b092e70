#!/usr/bin/env bash
# The plug-in and the workbench describe the interface between them in two
# headers that never include each other. The parts written to be the same
# on both sides (the control's life cycle and the legend of the function
# pointers' contracts) must stay word for word the same: a step changed on
# one side only fails here.
set -euo pipefail
root="$1"
plugin="$root/plugin/common/Definitions.h"
workbench="$root/workbench/host/Abi.h"
fail=0

# Prints the lines from the first one matching $2 to the next one matching
# $3, both included.
block() {
  awk -v start="$2" -v end="$3" '
    !on && $0 ~ start { on = 1 }
    on { print }
    on && $0 ~ end { exit }' "$1"
}

check() {
  local name="$1" ours theirs
  ours=$(block "$plugin" "$2" "$3")
  theirs=$(block "$workbench" "$2" "$3")
  if [ -z "$ours" ] || [ -z "$theirs" ]; then
    echo "FAIL: the $name is missing from $([ -z "$ours" ] && echo "$plugin" || echo "$workbench")"
    fail=1
  elif [ "$ours" != "$theirs" ]; then
    echo "FAIL: the $name differs between the two headers:"
    diff <(printf '%s\n' "$ours") <(printf '%s\n' "$theirs") || true
    fail=1
  else
    echo "ok: the $name is the same in both headers ($(printf '%s\n' "$ours" | wc -l) lines)"
  fi
}

check "life cycle" '^// Life cycle of a control' '^//  9\. '
check "legend of the contracts" '^// Every function pointer below says' '^//   thread '
exit $fail
