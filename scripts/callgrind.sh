#!/usr/bin/env bash
# Runs the performance suite's cases under valgrind --tool=callgrind and
# prints the same tables as scripts/bench.sh, in instructions per item
# instead of time: a figure that does not move with the machine's load. An
# optional argument keeps only the cases whose names contain it, e.g.
#   bash scripts/callgrind.sh "bevel button/normal"
# The whole run takes several minutes; the 1000-control growth cases most.
# BENCH_BUILD_DIR chooses the build tree (default build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v valgrind >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y -qq --no-install-recommends valgrind >/dev/null
fi
build=${BENCH_BUILD_DIR:-build/native}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target vantrel_bench -j "$(nproc)"
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
out=out/callgrind
rm -rf "$out"
mkdir -p "$out"
filter=()
if [ $# -gt 0 ]; then filter=(--count-filter="$1"); fi
xvfb-run -a -s "-screen 0 1280x1024x24" \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/callgrind.out.%p" \
  "$build/bin/vantrel_bench" --count "${filter[@]}" 2>"$out/valgrind.log"

# Each dump is named by its trigger, "measure|items"; its summary line is
# the instruction count of those items.
counts=out/callgrind-counts.tsv
: >"$counts"
for dump in "$out"/callgrind.out.*.*; do
  awk -v OFS='\t' '
    /^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
    /^summary: / { total = $2 }
    END {
      if (label == "" || total == "") exit
      n = split(label, part, "|")
      items = part[n]
      name = substr(label, 1, length(label) - length(items) - 1)
      printf "%s\t%.1f\n", name, total / items
    }' "$dump" >>"$counts"
done
"$build/bin/vantrel_bench" --table-from="$counts" --instructions | tee out/callgrind.md
echo
echo "Tables: out/callgrind.md   Counts: $counts   Dumps: $out/"
