#!/usr/bin/env bash
# Builds the sequence fuzzer with clang (plug-in and workbench instrumented,
# ASan and UBSan) in build/fuzz and runs it on the seed corpus for
# FUZZ_SECONDS (default 60) under a private X server. Findings land in
# build/fuzz/findings; replay one with
#   build/native/bin/vantrel validate PLUGIN --replay <the printed sequence>
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang is needed (apt-get install clang)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTREL_BUILD_FUZZ=ON -DVANTREL_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target vantrel_sequence_fuzzer
mkdir -p build/fuzz/corpus build/fuzz/findings
cp fuzz/corpus/* build/fuzz/corpus/
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
xvfb-run -a -s "-screen 0 1280x1024x24" build/fuzz/bin/vantrel_sequence_fuzzer \
  -max_total_time="${FUZZ_SECONDS:-60}" -max_len=6001 -timeout=30 \
  -artifact_prefix=build/fuzz/findings/ build/fuzz/corpus "$@"
