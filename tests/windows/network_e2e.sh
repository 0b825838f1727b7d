#!/usr/bin/env bash
# The Windows host against the unit emulator, each in a network namespace of its own, joined by a
# veth pair with private addresses, as two computers on one LAN: nothing reaches the machine's own
# network. Runs the host program's NetworkEndToEnd test under Wine in the host's namespace, with a
# Wine prefix of its own whose Wine server is started in there (Wine's sockets are the server's).
#   network_e2e.sh WINE_RUN PREFIX HOST_TESTS_EXE UNIT_EMULATOR
# Needs root; exits 77 (skipped) without it.
set -euo pipefail

wine_run=$1 prefix=$2 host_tests=$3 emulator=$4
[ "$(id -u)" -eq 0 ] || { echo "needs root, for network namespaces; skipped"; exit 77; }

host_ns=px3w-host-$$ unit_ns=px3w-unit-$$
host_address=10.79.0.1 unit_address=10.79.0.2
serial=WINE1
work=$(mktemp -d /tmp/px3-windows-network-XXXXXX)
pids=()

stop_wine_server() { WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2> /dev/null || true; }
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    stop_wine_server
    ip netns del "$host_ns" 2> /dev/null || true
    ip netns del "$unit_ns" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A Wine server of this prefix left running outside would make the sockets outside.
stop_wine_server

ip netns add "$host_ns"
ip netns add "$unit_ns"
ip link add px3wh$$ netns "$host_ns" type veth peer name px3wu$$ netns "$unit_ns"
ip -n "$host_ns" addr add "$host_address/24" dev px3wh$$
ip -n "$unit_ns" addr add "$unit_address/24" dev px3wu$$
for ns in "$host_ns" "$unit_ns"; do ip -n "$ns" link set lo up; done
ip -n "$host_ns" link set px3wh$$ multicast on up
ip -n "$unit_ns" link set px3wu$$ multicast on up

# The emulator reads lines the test appends to its input file, and writes one per datagram.
input=$work/unit-input output=$work/unit-output
: > "$input"
mkfifo "$work/unit-stdin"
ip netns exec "$unit_ns" "$emulator" --serial "$serial" --address "$unit_address" < "$work/unit-stdin" > "$output" 2>&1 &
pids+=($!)
tail -n +1 -f --sleep-interval=0.1 "$input" > "$work/unit-stdin" &
pids+=($!)

for _ in $(seq 100); do grep -q '^ready' "$output" && break; sleep 0.1; done
grep -q '^ready' "$output" || { echo "the emulator did not start:"; cat "$output"; exit 1; }

windows_path() { echo "Z:${1//\//\\}"; }
status=0
ip netns exec "$host_ns" env PX3_E2E_UNIT_OUTPUT="$(windows_path "$output")" PX3_E2E_UNIT_INPUT="$(windows_path "$input")" \
    PX3_E2E_SERIAL="$serial" PX3_E2E_HOST_ADDRESS="$host_address" \
    "$wine_run" "$prefix" "$host_tests" --gtest_filter='NetworkEndToEnd.*' || status=$?

echo "---- the emulator's output"
cat "$output"
exit "$status"
