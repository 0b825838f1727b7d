#!/usr/bin/env bash
# Runs a Windows program under Debian's Wine, in a Wine prefix of the build's own:
#
#   scripts/windows/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
#
# The Windows build's CMAKE_CROSSCOMPILING_EMULATOR, so every ctest entry of build-windows/ runs
# through it. The prefix is made on first use (wineboot, about 15 s) and is the tests' private
# Windows profile: before each program the plug-in's folders in it are removed, so that every test
# process starts from a computer that never ran the plug-in, as the Linux tests start from an
# empty temporary HOME. Nothing of the user's own Wine setup (~/.wine) is used.
set -euo pipefail

export WINEPREFIX=$1; shift
export WINEDEBUG=-all
# Wine's .NET and HTML engines are never needed, and asking for them would stall a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64

mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.px3-ready" ]; then
        rm -rf "$WINEPREFIX"
        "$wine" wineboot -i > /dev/null 2>&1 || true
        /usr/lib/wine/wineserver -w
        [ -d "$WINEPREFIX/drive_c/windows" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
        touch "$WINEPREFIX/.px3-ready"
    fi
) 9> "$WINEPREFIX.lock"

# The settings, presets and unit locks of an earlier program; shared folders (Public) included.
for profile in "$WINEPREFIX"/drive_c/users/*; do
    rm -rf "$profile/AppData/Roaming/Velmora_Audio" "$profile/AppData/Local/Velmora_Audio" "$profile/Documents/Velmora_Audio"
done

exec "$wine" "$@"
