#!/usr/bin/env bash
# Refreshes the pictures of docs/pictures/ from a build: runs only the window tests that render
# them (under a private Xvfb), then copies each snapshot from BUILD/snapshots under the name the
# guide uses, and compresses it losslessly with optipng when it is installed.
#
# The picture of a unit on the network comes from a network test, which runs in private network
# namespaces and so needs root; without root that picture is left as it is.
#
#   bash scripts/refresh-doc-pictures.sh [build folder]      (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
pictures=$root/docs/pictures
gui_tests=$build/tests/gui/px3_gui_tests
network_tests=$build/tests/network/px3_network_tests

# snapshot written by the tests -> picture in docs/pictures
declare -A names=(
    [window_eq_dual_mono.png]=main-window.png
    [window_eq_compare_b.png]=compare-b.png
    [window_preset_menu.png]=preset-menu.png
    [preset_rename_box.png]=preset-rename.png
    [window_settings_usb_unit_network_on.png]=settings-usb-unit.png
    [window_settings_unit_no_permission.png]=settings-usb-no-access.png
    [window_settings_network_unit_emulator.png]=settings-network-unit.png
    [window_hardware_not_found.png]=unit-not-found.png
    [window_unit_in_use.png]=unit-in-use.png
)

# The tests that write those snapshots, and nothing else.
gui_filter=WindowSnapshot.EqPageInEachMode:WindowSnapshot.EqPageComparingSettingB
gui_filter+=:WindowSnapshot.SettingsPage:WindowSnapshot.RestoredUnitThatIsAbsent
gui_filter+=:PresetBar.SnapshotOfTheOpenMenuAndTheRenameBox
gui_filter+=:UnitInUseWindow.TheSelectorTheDeviceListAndTheStatusLineShowWhoDrivesTheUnit
gui_filter+=:RefusedUnitWindow.TheStatusLineAndTheDeviceListSayWhyTheUnitDoesNotOpenUntilItDoes
network_filter=NetworkUnitWindow.DeviceListAndSelectorFollowDiscoveryAndReconnectARestoredUnit

[ -x "$gui_tests" ] || { echo "No $gui_tests: build the target px3_gui_tests first" >&2; exit 1; }

xvfb=(xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp")
started=$(mktemp)
trap 'rm -f "$started"' EXIT

echo "==== window tests"
"${xvfb[@]}" "$gui_tests" --gtest_filter="$gui_filter"

if [ "$(id -u)" -ne 0 ]; then
    echo "==== network window test skipped: it needs root; settings-network-unit.png is left as it is"
elif [ ! -x "$network_tests" ]; then
    echo "==== network window test skipped: no $network_tests; settings-network-unit.png is left as it is"
else
    echo "==== network window test"
    "${xvfb[@]}" "$network_tests" --gtest_filter="$network_filter"
fi

mkdir -p "$pictures"
optimise=()
if command -v optipng > /dev/null; then
    optimise=(optipng -quiet -o2 -strip all)
else
    echo "==== optipng is not installed: the pictures are copied as the tests wrote them"
fi

echo "==== pictures"
for snapshot in $(printf '%s\n' "${!names[@]}" | sort); do
    from=$build/snapshots/$snapshot
    to=$pictures/${names[$snapshot]}

    # Only a snapshot written by this run: an older one may show an older window.
    if [ ! "$from" -nt "$started" ]; then
        echo "kept      ${names[$snapshot]} (no new $snapshot)"
        continue
    fi

    cp "$from" "$to"
    [ ${#optimise[@]} -eq 0 ] || "${optimise[@]}" "$to"
    echo "refreshed ${names[$snapshot]} ($(stat -c %s "$to") bytes)"
done
