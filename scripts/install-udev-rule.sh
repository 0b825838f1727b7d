#!/usr/bin/env bash
# Installs the udev rule that lets the logged-in user open PX3 units without root
# (packaging/udev/70-pellaro-px3.rules) into /etc/udev/rules.d, as root or through sudo, and has
# udev apply it to the units attached now. Where udev does not run (a container), the rule is
# installed and the reload is skipped. Safe to run again: an identical rule is left alone.
#
# PX3_UDEV_RULES_DIR installs into another folder instead (the tests use it); udev is then not
# reloaded.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rule="$root/packaging/udev/70-pellaro-px3.rules"
default_dir=/etc/udev/rules.d
dir=${PX3_UDEV_RULES_DIR:-$default_dir}
target="$dir/$(basename "$rule")"

if cmp -s "$rule" "$target"; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ] || { [ -d "$dir" ] && [ -w "$dir" ]; }; then
    sudo=()
elif command -v sudo > /dev/null; then
    sudo=(sudo)
else
    echo "Not installed: $(basename "$rule") needs root (see the README to install it by hand)"
    exit 0
fi

if ! "${sudo[@]}" install -D -m 0644 "$rule" "$target"; then
    echo "Not installed: $target (see the README to install it by hand)"
    exit 0
fi
echo "Installed $target"

# Only where udev reads its rules, and only where it runs.
if [ "$dir" = "$default_dir" ] && command -v udevadm > /dev/null && [ -S /run/udev/control ]; then
    "${sudo[@]}" udevadm control --reload-rules && "${sudo[@]}" udevadm trigger --subsystem-match=hidraw || true
fi
