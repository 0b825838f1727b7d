#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the fuzzers and the benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev git
  # framework and its Linux dependencies
  juce-modules-source juce-tools
  libasound2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxext-dev libxtst-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
  # USB HID; XML from files and hosts
  libhidapi-dev libpugixml-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # GUI tests (xwininfo, xprop and xwd find and capture the standalone app's window), network tests
  xvfb xauth x11-utils x11-apps iproute2 python3 python3-zeroconf
  # LV2 tests
  lilv-utils
  # the bundles in a real host: Ardour 7.3 headless (ardour7-lua); about 53 MB to download and
  # 207 MB installed with its libraries on a fresh bookworm, without recommended packages
  ardour
  # the Debian package: dpkg-shlibdeps reads its dependencies, desktop-file-validate checks its menu entry
  dpkg-dev desktop-file-utils
  # the Windows build (scripts/build-windows.sh): MinGW-w64 with posix threads, its zlib, the
  # installer's compiler; the Windows tests run under Wine. hidapi and the image codecs are
  # built from Debian's source packages, which dpkg-dev's dpkg-source unpacks.
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev nsis wine64
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
