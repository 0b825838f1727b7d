#!/usr/bin/env bash
# The built Windows binaries are 64-bit Windows programs that need nothing but Windows itself:
# every DLL they import is one of Windows' own (no MinGW runtime, no codec or hidapi DLL), and the
# VST3 sits in its bundle where hosts look for it.
#   windows_binaries_test.sh BUNDLE STANDALONE_EXE INSTALLER_EXE
set -euo pipefail

bundle=$1; shift
module="$bundle/Contents/x86_64-win/$(basename "$bundle")"
objdump=x86_64-w64-mingw32-objdump

# Windows' system DLLs a JUCE plug-in may use (names compared without case).
system_dlls="advapi32 comctl32 comdlg32 dxgi gdi32 imm32 iphlpapi kernel32 msvcrt ole32 oleaut32 rpcrt4 setupapi
             shell32 shlwapi user32 uuid version winmm wininet ws2_32 wsock32"

passed=0 failed=0
check() {
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}

only_system_imports() {
    local binary=$1 dll ok=0
    while read -r dll; do
        dll=$(echo "$dll" | tr 'A-Z' 'a-z'); dll=${dll%.dll}
        [[ " $(echo $system_dlls) " == *" $dll "* ]] || { echo "  $(basename "$binary") imports $dll.dll"; ok=1; }
    done < <(headers "$binary" | sed -n 's/^\s*DLL Name: //p')
    return $ok
}

# Read whole, and grep reads to the end: an early stop would fail the pipe.
headers() { local text; text=$("$objdump" -p "$1"); echo "$text"; }
is_64bit() { [[ $("$objdump" -f "$1") == *"file format pei-x86-64"* ]]; }
is_dll() { headers "$1" | sed -n '/^Characteristics/,/^$/p' | grep -x '\s*DLL' > /dev/null; }
exports_vst3_entry() { headers "$1" | grep -w 'GetPluginFactory' > /dev/null; }

check "the bundle holds its module at Contents/x86_64-win" test -f "$module"
check "the module is 64-bit Windows code" is_64bit "$module"
check "the module is a DLL" is_dll "$module"
check "the module exports the VST3 entry point" exports_vst3_entry "$module"
for binary in "$module" "$@"; do
    check "$(basename "$binary") is 64-bit Windows code" is_64bit "$binary"
    check "$(basename "$binary") imports only Windows' own DLLs" only_system_imports "$binary"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
