#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine and runs the main job:
# installs the packages, builds both architectures, then renders the gallery
# (every control in every state, drawn by the plug-in through the host path)
# of the AArch64 plug-in, run through qemu-aarch64, and of the native one,
# and checks that the playground window comes up. No display is needed: the
# gallery brings up a private X server when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory
mkdir -p out
arm_lib=build/aarch64/lib/libRBVantrelARM64.so
native_lib=build/native/lib/libRBVantrelX86_64.so
status=0

qemu-aarch64 build/aarch64/bin/vantrel catalog "$arm_lib" > out/catalog-aarch64.txt
build/native/bin/vantrel catalog "$native_lib" > out/catalog-native.txt

echo "== gallery of the AArch64 plug-in (through qemu-aarch64)"
qemu-aarch64 build/aarch64/bin/vantrel gallery "$arm_lib" --theme Adwaita --scale 2 \
  -o out/gallery-aarch64.png || status=1
echo "== gallery of the native plug-in"
build/native/bin/vantrel gallery "$native_lib" --theme Adwaita --scale 2 \
  -o out/gallery-native.png || status=1
echo "== playground: its first frame, under a private X server"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/native/bin/vantrel play "$native_lib" --screenshot out/playground-native.png || status=1

echo
echo "AArch64 plug-in:   $arm_lib"
echo "Native plug-in:    $native_lib"
echo "Galleries:         out/gallery-aarch64.png, out/gallery-native.png"
echo "Playground:        out/playground-native.png; to use it, on a display:"
echo "                   build/native/bin/vantrel play $native_lib"
echo "Catalogues:        out/catalog-aarch64.txt, out/catalog-native.txt"
exit $status
