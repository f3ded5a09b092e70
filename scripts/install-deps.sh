#!/usr/bin/env bash
# Installs every Debian package that the native and AArch64 builds and the
# test suite need. Safe to run again: packages already present are skipped.
set -euo pipefail

native_packages=(
  build-essential cmake pkg-config
  libgtk-3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-xserver-utils fonts-dejavu-core fonts-dejavu-extra libxtst-dev
  binutils qemu-user weston valgrind
)
arm64_packages=(
  g++-aarch64-linux-gnu binutils-aarch64-linux-gnu pkg-config
  libgtk-3-dev:arm64 libxtst-dev:arm64
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing() {
  local pkg out=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      out+=("$pkg")
    fi
  done
  echo "${out[@]:-}"
}

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
  need_update=1
fi

todo=$(missing "${native_packages[@]}" "${arm64_packages[@]}")
if [ -z "$todo" ]; then
  echo "install-deps: every package is present"
  exit 0
fi

echo "install-deps: installing $todo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $todo >/dev/null
echo "install-deps: done"
