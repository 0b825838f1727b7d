#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 bundle into ~/.vst3 (where Linux hosts look for it) and
# starts the standalone app.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target PellaroPX3Control_VST3 PellaroPX3Control_Standalone

artefacts=build/PellaroPX3Control_artefacts/Release
bundle="Pellaro PX3 Control.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/$bundle"
cp -R "$artefacts/VST3/$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/$bundle"

app="$artefacts/Standalone/Pellaro PX3 Control"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: start the standalone app yourself with: \"$root/$app\""
    exit 0
fi
exec "$app"
