#!/usr/bin/env bash
# The installer under Wine, as a user or an admin tool runs it silently: it puts the VST3 bundle in
# Common Files\VST3, the app in Program Files with a Start-menu entry and an entry in Windows' list
# of installed apps; the uninstaller, run silently, removes every one of them again.
#   installer_test.sh WINE_RUN PREFIX SETUP_EXE BUILT_BUNDLE BUILT_APP
set -euo pipefail

wine_run=$1 prefix=$2 setup=$3 built_bundle=$4 built_app=$5
export WINEPREFIX=$prefix WINEDEBUG=-all

bundle_name=$(basename "$built_bundle")
app_name=$(basename "$built_app")
drive_c=$prefix/drive_c
bundle="$drive_c/Program Files/Common Files/VST3/$bundle_name"
app_dir="$drive_c/Program Files/Velmora Audio/Pellaro PX3 Control"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora Audio/Pellaro PX3 Control.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmoraAudio.PellaroPX3Control'

passed=0 failed=0
check() {
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
absent() { [ ! -e "$1" ]; }
# Waits for every program of the prefix to end: the uninstaller goes on in a copy of itself.
settle() { /usr/lib/wine/wineserver -w; }
registered() { "$wine_run" "$prefix" reg query "$uninstall_key" /v DisplayName /reg:64 > /dev/null 2>&1; }

# A failed earlier run may have left an installation behind.
rm -rf "$bundle" "$app_dir" "$(dirname "$shortcut")"

"$wine_run" "$prefix" "$setup" /S
settle
check "the module is in Common Files\\VST3 as built" cmp -s "$bundle/Contents/x86_64-win/$bundle_name" "$built_bundle/Contents/x86_64-win/$bundle_name"
check "the app is in Program Files as built" cmp -s "$app_dir/$app_name" "$built_app"
check "the uninstaller is beside the app" test -f "$app_dir/Uninstall.exe"
check "the Start menu has the app" test -f "$shortcut"
check "Windows lists the installation" registered

"$wine_run" "$prefix" "$app_dir/Uninstall.exe" /S
settle
check "the bundle is gone" absent "$bundle"
check "the app's folder is gone" absent "$app_dir"
check "the company's folder in Program Files is gone" absent "$(dirname "$app_dir")"
check "the Start-menu entry and its folder are gone" absent "$(dirname "$shortcut")"
check "Windows no longer lists it" eval '! registered'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
