#!/usr/bin/env bash
# Configures and builds the native (development) and the AArch64 (shipped)
# trees with the CMake presets. Pass preset names to build only some.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native aarch64)
jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
