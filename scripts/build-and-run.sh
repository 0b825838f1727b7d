#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 bundle into ~/.vst3 (where Linux hosts look for it) and the
# udev rule that lets the logged-in user open PX3 units into /etc/udev/rules.d (as root or through
# sudo), and starts the standalone app. With --lv2 it installs the LV2 bundle into ~/.lv2 as well:
# hosts such as Ardour 7 prefer an LV2 to a VST3 of the same plug-in, and show the LV2's controls at
# 0 and never following the plug-in (README, "Which format in which host").
set -euo pipefail

formats=(VST3)
for argument in "$@"; do
    case "$argument" in
        --lv2) formats+=(LV2) ;;
        *) echo "usage: $0 [--lv2]" >&2; exit 2 ;;
    esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
bash scripts/install-udev-rule.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target PellaroPX3Control_VST3 PellaroPX3Control_LV2 PellaroPX3Control_Standalone

artefacts=build/PellaroPX3Control_artefacts/Release
for format in "${formats[@]}"; do
    folder="$HOME/.${format,,}"
    bundle="Pellaro PX3 Control.${format,,}"
    mkdir -p "$folder"
    rm -rf "${folder:?}/$bundle"
    cp -R "$artefacts/$format/$bundle" "$folder/"
    echo "Installed $folder/$bundle"
done

app="$artefacts/Standalone/Pellaro PX3 Control"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: start the standalone app yourself with: \"$root/$app\""
    exit 0
fi
exec "$app"
