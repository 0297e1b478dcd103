#!/usr/bin/env bash
# Installs with apt-get every package the project needs to build, test and run;
# with --run, only what building and running the programs needs (the windows
# and porter-cli: no test, benchmark, package or 32-bit tool).
# Idempotent: when everything is present it installs nothing and prints nothing.
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libcli11-dev libsimpleini-dev libdtl-dev libjemalloc-dev
  # Qt's own French texts: the standard buttons and the file dialogs.
  qt6-translations-l10n
)
packages=(
  "${run_packages[@]}"
  libgtest-dev googletest libbenchmark-dev
  gettext
  # cpack's Debian package: dpkg-shlibdeps (dpkg-dev), helped by file, finds
  # the run-time dependencies in the binaries.
  dpkg-dev file
  xvfb xauth
  hyperfine
  g++-multilib qemu-user
)
# The 32-bit x86 build (cmake/i386-linux-gnu.cmake) links the i386 multiarch
# libraries; its tests run under qemu-i386.
i386_packages=(qt6-base-dev libgl-dev libgtest-dev libsimpleini-dev)
if [ "${1:-}" = "--run" ]; then
  packages=("${run_packages[@]}")
  i386_packages=()
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
for p in ${i386_packages[@]+"${i386_packages[@]}"}; do
  if ! dpkg-query -W -f='${Status}' "$p:i386" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p:i386")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installation des paquets : ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
