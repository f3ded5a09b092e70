#!/usr/bin/env bash
# Runs the whole test suite: both builds, then every test executable of each
# under one private X server (the AArch64 ones through qemu-aarch64).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(native aarch64)
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
status=0
for preset in "${presets[@]}"; do
  echo "== test: $preset"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --preset "$preset" -j "$(nproc)" --timeout 900 || status=1
done
exit $status
