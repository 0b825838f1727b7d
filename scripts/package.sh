#!/usr/bin/env bash
# Builds the Debian package build/pellaro-px3-control_<version>_<arch>.deb from an optimised build:
# the VST3 and LV2 bundles, the standalone app and the unit emulator (cmake/Package.cmake says
# what goes where). Install it with `sudo apt install ./build/pellaro-px3-control_*.deb`.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target PellaroPX3Control_VST3 PellaroPX3Control_LV2 PellaroPX3Control_Standalone px3-unit-emulator
(cd build && cpack -G DEB)
