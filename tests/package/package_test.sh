#!/usr/bin/env bash
# The Debian package of this build (cmake/Package.cmake), in three steps that CTest runs as tests:
#   build     packs the build with CPack into $PX3_DEB_DIR, as scripts/package.sh does into build/
#   contents  what the .deb holds and declares, read with dpkg-deb
#   install   installs it with dpkg (root only), uses it from the system's folders as hosts do, then
#             removes and purges it; it is never left installed, whatever fails on the way
# The maintainer scripts meet a stand-in for udevadm that records what it is asked, so the test
# never reloads the machine's own udev.
set -euo pipefail

package=pellaro-px3-control
vst3="/usr/lib/vst3/Pellaro PX3 Control.vst3"
lv2="/usr/lib/lv2/Pellaro PX3 Control.lv2"
skipped=77

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() { [ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }; echo "passed"; }

the_deb() {
    local debs=("$PX3_DEB_DIR"/${package}_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single .deb in $PX3_DEB_DIR" >&2; exit 1; }
    echo "${debs[0]}"
}

# Every file the package holds, as paths on the installed system.
expected_files() {
    printf '%s\n' \
        "$vst3/Contents/$(uname -m)-linux/Pellaro PX3 Control.so" \
        /usr/bin/pellaro-px3-control /usr/bin/px3-unit-emulator \
        /usr/share/applications/pellaro-px3-control.desktop \
        /usr/share/icons/hicolor/scalable/apps/pellaro-px3-control.svg \
        /usr/share/doc/pellaro-px3-control/copyright
    local rule
    for rule in "$PX3_SOURCE_DIR"/packaging/udev/*.rules; do
        [ -e "$rule" ] && echo "/usr/lib/udev/rules.d/$(basename "$rule")"
    done
    return 0
}

build() {
    rm -rf "$PX3_DEB_DIR"
    mkdir -p "$PX3_DEB_DIR"
    (cd "$PX3_BUILD_DIR" && cpack -G DEB -B "$PX3_DEB_DIR")
    echo "built $(the_deb)"
}

contents() {
    local deb listing files field
    deb=$(the_deb)
    listing=$(dpkg-deb -c "$deb")
    echo "$listing"

    # Its regular files are exactly the expected ones.
    files=$(echo "$listing" | grep '^-' | sed -E 's/^([^ ]+ +){5}\.//' | sort)
    [ "$files" = "$(expected_files | sort)" ] || fail "files differ from the expected ones:
$(diff <(echo "$files") <(expected_files | sort) || true)"

    for program in pellaro-px3-control px3-unit-emulator; do
        echo "$listing" | grep -qE "^-rwxr-xr-x .* \./usr/bin/$program\$" || fail "/usr/bin/$program is not executable"
    done

    for field in "Package=$package" "Version=$PX3_VERSION" "Section=sound" \
                 "Architecture=$(dpkg --print-architecture)" "Maintainer=Velmora Audio <support@velmora-audio.com>"; do
        [ "$(dpkg-deb -f "$deb" "${field%%=*}")" = "${field#*=}" ] || fail "control field ${field%%=*} is not ${field#*=}"
    done
    # dpkg-shlibdeps read the libraries the binaries link; JUCE's X11 libraries are named by hand.
    for dependency in libhidapi-hidraw0 libfreetype6 libstdc++6 libx11-6 libxrandr2; do
        dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{ print $1 }' | grep -qxF "$dependency" || fail "Depends lacks $dependency"
    done

    local work
    work=$(mktemp -d)
    trap 'rm -rf "$work"' RETURN
    dpkg-deb -e "$deb" "$work/control"
    for script in postinst postrm; do
        [ -x "$work/control/$script" ] || fail "no executable $script"
        sh -n "$work/control/$script" || fail "$script is no valid shell script"
    done

    dpkg-deb -x "$deb" "$work/root"
    local desktop="$work/root/usr/share/applications/pellaro-px3-control.desktop"
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
    grep -qx 'Categories=AudioVideo;Audio;' "$desktop" || fail "the desktop entry is not in AudioVideo;Audio;"
    grep -qx 'Exec=pellaro-px3-control' "$desktop" || fail "the desktop entry does not start the app"
    grep -qx 'Icon=pellaro-px3-control' "$desktop" || fail "the desktop entry does not name the icon"
    /usr/bin/python3 -c 'import sys, xml.dom.minidom as m; assert m.parse(sys.argv[1]).documentElement.tagName == "svg"' \
        "$work/root/usr/share/icons/hicolor/scalable/apps/pellaro-px3-control.svg" || fail "the icon is no SVG"

    # Debian ships binaries without symbol tables.
    for binary in "$work/root/usr/bin/"* "$work/root$vst3"/Contents/*/*.so; do
        ! readelf -S "$binary" | grep -q '\.symtab' || fail "$binary is not stripped"
    done

    finish
}

install() {
    [ "$(id -u)" -eq 0 ] || { echo "installing a package needs root: skipped"; exit $skipped; }
    command -v dpkg > /dev/null || { echo "no dpkg: skipped"; exit $skipped; }
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
        echo "$package is installed on this machine; the test leaves it alone: skipped"
        exit $skipped
    fi
    if [ -e "$vst3" ] || [ -e "$lv2" ]; then
        echo "a copy of the plug-in not from the package is in the system's folders; the test leaves it alone: skipped"
        exit $skipped
    fi

    local deb work
    deb=$(the_deb)
    work=$(mktemp -d)
    trap 'dpkg-query -W "'"$package"'" > /dev/null 2>&1 && dpkg -P "'"$package"'" > /dev/null 2>&1; rm -rf "'"$work"'"' EXIT

    mkdir -p "$work/bin" "$work/home"
    cat > "$work/bin/udevadm" << 'SCRIPT'
#!/bin/sh
echo "$*" >> "$PX3_UDEVADM_LOG"
exit "${PX3_UDEVADM_STATUS:-0}"
SCRIPT
    chmod +x "$work/bin/udevadm"
    export PX3_UDEVADM_LOG="$work/udevadm.log"
    udevadm_calls() { cat "$PX3_UDEVADM_LOG" 2>/dev/null; rm -f "$PX3_UDEVADM_LOG"; }

    PATH="$work/bin:$PATH" dpkg -i "$deb" || fail "dpkg -i failed"
    [ "$(dpkg-query -W -f='${Status}' "$package")" = "install ok installed" ] || fail "not installed"
    [ "$(udevadm_calls)" = $'control --reload-rules\ntrigger --subsystem-match=hidraw' ] || fail "postinst did not reload udev's rules"

    local listed
    listed=$(dpkg -L "$package")
    while IFS= read -r file; do
        [ -f "$file" ] || fail "$file is not installed"
        grep -qxF "$file" <<< "$listed" || fail "dpkg -L does not list $file"
    done < <(expected_files)
    for program in /usr/bin/pellaro-px3-control /usr/bin/px3-unit-emulator; do
        ! ldd "$program" | grep -q "not found" || fail "$program misses libraries: $(ldd "$program" | grep "not found")"
    done

    # A VST3 host loads the bundle from /usr/lib/vst3: the plug-in tests of the console host, run
    # against the installed bundle.
    local host_output
    host_output=$(PX3_VST3_BUNDLE="$vst3" "$PX3_HOST_TESTS" --gtest_filter='PluginHost.*' 2>&1) || fail "the host tests failed on $vst3"
    echo "$host_output" | tail -n 3
    echo "$host_output" | grep -qE '^\[  PASSED  \] [1-9][0-9]* tests?\.' || fail "no host test passed"

    # The LV2 stays out, so that hosts preferring it take the VST3.
    [ ! -e "$lv2" ] || fail "the package installed the LV2"

    # Removed while udev does not answer: quiet, and the rules are not triggered.
    PATH="$work/bin:$PATH" PX3_UDEVADM_STATUS=1 dpkg -r "$package" || fail "dpkg -r failed"
    [ "$(udevadm_calls)" = "control --reload-rules" ] || fail "postrm did not try to reload udev's rules"
    while IFS= read -r file; do
        [ ! -e "$file" ] || fail "$file is still there after dpkg -r"
    done < <(expected_files)
    [ ! -e "$vst3" ] && [ ! -e "$lv2" ] || fail "a bundle folder is still there after dpkg -r"

    PATH="$work/bin:$PATH" dpkg -P "$package" || fail "dpkg -P failed"
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -qv "not-installed"; then
        fail "dpkg still knows the package: $(dpkg-query -W -f='${Status}' "$package")"
    fi
    [ -z "$(dpkg -L "$package" 2>/dev/null)" ] || fail "dpkg -L still lists files"

    finish
}

"$1"
