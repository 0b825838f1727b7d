#!/usr/bin/env bash
# Validates the built VST3 bundle with pluginval (Tracktion) as JUCE developers do before a
# release: strictness level 10, tests in random order, each run with a fixed seed so that a failure
# can be replayed. The first seed also runs pluginval's window tests, under a private Xvfb.
#
# pluginval comes from shared/tools/pluginval beside the checkout and is built once into a cache
# folder outside it; without that folder this step says so and is skipped. It loads the plug-in
# into its own process, so every run gets a temporary HOME and XDG folders (the user's settings are
# never read or written, and network discovery stays off as it is by default) and, where the
# system allows it, a network namespace of its own. Any failure pluginval reports fails the script;
# only a run that dies inside pluginval's own message-manager lock is run once more (see below).
#
#   bash scripts/pluginval.sh [build folder]      (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
tools=$(cd "$root/.." && pwd)/shared/tools/pluginval
bundle="$build/PellaroPX3Control_artefacts/Release/VST3/Pellaro PX3 Control.vst3"
seeds=(0x2a 0x5eed 0xc0ffee) # the first one with the window tests

if [ ! -d "$tools" ]; then
    echo "==== pluginval skipped: $tools does not exist"
    exit 0
fi

echo "==== pluginval"
pluginval=$(bash "$tools/build.sh" | tail -n 1)
[ -d "$bundle" ] || { echo "No VST3 bundle at $bundle" >&2; exit 1; }

logs=$build/pluginval
mkdir -p "$logs"
rm -f "$logs"/seed-*.log
homes=$(mktemp -d)
trap 'rm -rf "$homes"' EXIT

isolated=()
if unshare --net true 2>/dev/null; then
    isolated=(unshare --net)
fi

# One validation run of a seed into a log; prints nothing. Sets status and seconds.
validate() {
    local seed=$1 log=$2; shift 2
    local home started
    home=$(mktemp -d "$homes/home.XXXXXX")
    started=$(date +%s%N)
    status=0
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        timeout 900 "${isolated[@]}" "$@" "$pluginval" --strictness-level 10 --randomise --random-seed "$seed" \
        --timeout-ms 60000 "${options[@]}" --validate "$bundle" > "$log" 2>&1 || status=$?
    seconds=$(( ($(date +%s%N) - started) / 100000000 ))
    seconds="$((seconds / 10)).$((seconds % 10))"
}

# pluginval's VST3 hosting takes JUCE 7.0.5's MessageManagerLock for every parameter text that its
# tests ask for from their own thread, and that lock's hand-over can corrupt or hang the lock when
# one thread takes it back to back (in a core dump of such a run, pluginval's test thread and its
# message thread are inside MessageManager::Lock while the plug-in's threads sit idle). About one
# run in two or three hundred ends that way: in a glibc mutex assertion or pluginval's timeout, with no
# test failure reported. Such a run is shown and run once more; a test failure never is.
diedInHostLock() {
    ! grep -q '^!!! ' "$1" && grep -qE '(pthread_mutex_lock|tpp)\.c:[0-9]+: .*Assertion|^\*\*\* FAILED: Timeout after' "$1"
}

failed=0
for i in "${!seeds[@]}"; do
    seed=${seeds[$i]}
    if [ "$i" -eq 0 ]; then
        display=(xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp")
        options=()
        runs="with window tests under Xvfb"
    else
        display=()
        options=(--skip-gui-tests)
        runs="window tests skipped"
    fi

    log=$logs/seed-$seed.log
    validate "$seed" "$log" "${display[@]}"
    if [ "$status" -ne 0 ] && diedInHostLock "$log"; then
        mv "$log" "$logs/seed-$seed.first.log"
        echo "pluginval seed $seed ($runs): run again after pluginval's own lock failed: $(grep -E 'Assertion|Timeout after' "$logs/seed-$seed.first.log" | head -n 1)"
        validate "$seed" "$log" "${display[@]}"
    fi

    groups=$(grep -c '^Starting tests in: ' "$log" || true)
    failures=$(grep -c '^!!! ' "$log" || true)
    if [ "$status" -eq 0 ] && [ "$failures" -eq 0 ]; then
        echo "pluginval seed $seed ($runs): passed, $groups test groups, no failure, ${seconds} s"
    else
        echo "pluginval seed $seed ($runs): FAILED (exit code $status, $failures failures, ${seconds} s); log: $log"
        grep -E '^(!!! |FAILED!!|\*\*\* FAILED)|Assertion' "$log" || tail -n 20 "$log"
        failed=1
    fi
done

exit "$failed"
