#!/usr/bin/env bash
# Unpacks Debian's source packages of what the Windows build needs and Debian ships no Windows
# build of (hidapi's Windows backend, the PNG and JPEG codecs JUCE's image loaders call):
#
#   scripts/windows/fetch-debian-sources.sh DEST PACKAGE...
#
# apt works on a private state in DEST/apt (its own sources list, lists and cache): the
# system's sources and package lists stay untouched. The list holds a deb-src line for each
# archive the machine already installs its release from, so the sources match the binaries.
# A package already unpacked in DEST is not fetched again.
set -euo pipefail

dest=$1; shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

wanted=()
for package in "$@"; do
    compgen -G "$dest/$package-*/debian" > /dev/null || wanted+=("$package")
done
[ ${#wanted[@]} -eq 0 ] && exit 0

. /etc/os-release
release=$VERSION_CODENAME

# "URI|keyring" for every archive whose suite is the release itself, from both source formats.
archives() {
    if [ -f /etc/apt/sources.list ]; then
        awk -v rel="$release" '$1 == "deb" {
            i = 2; key = ""
            if ($2 ~ /^\[/) { for (; i <= NF && $i !~ /\]$/; i++) if ($i ~ /signed-by=/) key = $i; if ($i ~ /signed-by=/) key = $i; i++ }
            sub(/.*signed-by=/, "", key); sub(/\]$/, "", key)
            if ($(i + 1) == rel) print $i "|" key
        }' /etc/apt/sources.list
    fi
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v rel="$release" '
            function flush() { if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " rel " ")) { n = split(uris, u, " "); for (k = 1; k <= n; k++) print u[k] "|" key } types = uris = suites = key = "" }
            /^[[:space:]]*$/ { flush(); next }
            /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
            /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
            /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
            /^Signed-By:/ { sub(/^Signed-By:[[:space:]]*/, ""); key = $0 }
            END { flush() }' "$file"
    done
}

state=$dest/apt
mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"
: > "$state/sources.list"
while IFS='|' read -r uri key; do
    [ -n "$uri" ] || continue
    options=""
    [ -n "$key" ] && options="[signed-by=$key] "
    echo "deb-src ${options}$uri $release main" >> "$state/sources.list"
done < <(archives | sort -u)

if [ ! -s "$state/sources.list" ]; then
    echo "No apt source for $release found in /etc/apt to take Debian's source packages from" >&2
    exit 1
fi

apt_private=(-o "Dir::Etc::sourcelist=$state/sources.list" -o "Dir::Etc::sourceparts=$state/sources.list.d"
             -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache")

apt-get "${apt_private[@]}" -q update > "$state/update.log" 2>&1 || { cat "$state/update.log"; exit 1; }
# apt-get source unpacks beside where it runs; it drops root for the download when it can.
(cd "$dest" && apt-get "${apt_private[@]}" -q source "${wanted[@]}" > "$state/source.log" 2>&1) || { cat "$state/source.log"; exit 1; }
