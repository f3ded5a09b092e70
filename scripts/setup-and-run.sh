#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine and runs the main job:
# installs the packages, builds both architectures, then lists what the host's
# designer would show for the AArch64 plug-in (run through qemu-aarch64) and
# for the native one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory
mkdir -p out
arm_lib=build/aarch64/lib/libRBVantrelARM64.so
native_lib=build/native/lib/libRBVantrelX86_64.so
qemu-aarch64 build/aarch64/bin/vantrel catalog "$arm_lib" > out/catalog-aarch64.txt
build/native/bin/vantrel catalog "$native_lib" > out/catalog-native.txt
cat out/catalog-aarch64.txt
echo
echo "AArch64 plug-in:   $arm_lib"
echo "Native plug-in:    $native_lib"
echo "Catalogues:        out/catalog-aarch64.txt, out/catalog-native.txt"
