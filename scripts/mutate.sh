#!/usr/bin/env bash
# Fault-planting run: plants one fault at a time in plugin/, rebuilds the
# plug-in in a private copy of the tree and runs the suite against it, then
# reports every fault the suite missed. Not part of CI; see docs/testing.md.
#
#   bash scripts/mutate.sh --seed 7 --count 60
#   bash scripts/mutate.sh --rules swap-generation --minutes 15
#   bash scripts/mutate.sh --list
#
# Options go to scripts/mutate.py (--help lists them). Output: out/mutate/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--list" ] || [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  exec python3 scripts/mutate.py "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/mutate.py "$@"
