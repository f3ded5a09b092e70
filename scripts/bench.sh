#!/usr/bin/env bash
# Builds the performance suite (native) and runs it under a private X
# server. Prints the tables of ratios and keeps them in out/bench.md; the
# raw Google Benchmark lines go to out/bench-raw.txt. Arguments go to the
# suite, e.g. --benchmark_filter=bevel or --benchmark_repetitions=5.
# BENCH_BUILD_DIR chooses the build tree (default build/native).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build/native}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target vantrel_bench -j "$(nproc)"
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
mkdir -p out
# Three repetitions in random order spread drift of the machine's speed over
# all cases alike; the tables take each case's median.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/vantrel_bench" \
  --benchmark_min_time=0.1 --benchmark_repetitions=3 \
  --benchmark_enable_random_interleaving=true --benchmark_color=false "$@" \
  2>out/bench-raw.txt | tee out/bench.md
echo
echo "Tables: out/bench.md   Raw benchmark lines: out/bench-raw.txt"
