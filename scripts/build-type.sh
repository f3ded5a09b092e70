#!/usr/bin/env bash
# Builds the whole tree (plug-in, workbench, tests) with one of CMake's
# standard build types, for both architectures unless some are named, into
# build/TYPE-native and build/TYPE-aarch64. The presets build RelWithDebInfo;
# the other types optimise differently (-O3, -Os, -O0) and GCC warns
# differently under each, so CI builds one of them too.
#
#   bash scripts/build-type.sh Release               # native and aarch64
#   bash scripts/build-type.sh MinSizeRel native
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:?usage: build-type.sh Debug|Release|RelWithDebInfo|MinSizeRel [native] [aarch64]}
shift
case "$type" in
  Debug|Release|RelWithDebInfo|MinSizeRel) ;;
  *) echo "build-type.sh: \"$type\" is no build type; use Debug, Release, RelWithDebInfo or MinSizeRel" >&2; exit 2 ;;
esac
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(native aarch64)
jobs=$(nproc)
for arch in "${arches[@]}"; do
  options=(-DCMAKE_BUILD_TYPE="$type")
  case "$arch" in
    native) ;;
    aarch64) options+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-aarch64-linux-gnu.cmake") ;;
    *) echo "build-type.sh: \"$arch\" is no architecture here; use native or aarch64" >&2; exit 2 ;;
  esac
  echo "== build: $type $arch"
  cmake -S . -B "build/$type-$arch" "${options[@]}" >/dev/null
  cmake --build "build/$type-$arch" -j "$jobs"
done
