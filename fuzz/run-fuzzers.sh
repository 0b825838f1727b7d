#!/usr/bin/env bash
# Runs every fuzz target for a bounded time. Crash inputs that once failed live in
# fuzz/regressions/<target>/ and are replayed first; new corpus entries go to a scratch folder.
#   fuzz/run-fuzzers.sh <build-dir> [seconds-per-target]
set -euo pipefail

build_dir=${1:?usage: run-fuzzers.sh <build-dir> [seconds-per-target]}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t targets < <(find "$build_dir/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build_dir/fuzz" >&2
    exit 1
fi

for target in "${targets[@]}"; do
    name=$(basename "$target")
    regressions="$here/regressions/$name"
    corpus="$work/$name"
    mkdir -p "$corpus" "$regressions"

    if compgen -G "$regressions/*" > /dev/null; then
        echo "== $name: replaying $(ls "$regressions" | wc -l) regression inputs"
        "$target" "$regressions"/* > "$work/$name.replay.log" 2>&1 || { cat "$work/$name.replay.log"; exit 1; }
    fi

    echo "== $name: fuzzing for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$work/$name-" "$corpus" > "$work/$name.log" 2>&1; then
        tail -n 60 "$work/$name.log"
        echo "$name found a failing input; copy it into $regressions/ once fixed:" >&2
        ls "$work"/"$name"-* >&2 || true
        exit 1
    fi
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$work/$name.log" | sed "s/^/   /"
done
