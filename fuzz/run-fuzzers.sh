#!/usr/bin/env bash
# Runs every fuzz target for a bounded time.
#   fuzz/run-fuzzers.sh <build-dir> [seconds-per-target]
# Each target first replays fuzz/regressions/<target>/ (inputs that once failed), then fuzzes from
# the seeds in fuzz/corpus/<target>/ and those regressions. What it finds is kept in the build
# folder: new corpus entries in fuzz-corpus/<target>/, a failing input in fuzz-failures/, whose
# base64 is also printed so that a failure seen only in a CI log can be replayed.
set -euo pipefail

build_dir=$(cd "${1:?usage: run-fuzzers.sh <build-dir> [seconds-per-target]}" && pwd)
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
failures=$build_dir/fuzz-failures
mkdir -p "$failures"

mapfile -t targets < <(find "$build_dir/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build_dir/fuzz" >&2
    exit 1
fi

report_failure() {
    local name=$1 log=$2
    tail -n 60 "$log"
    echo "$name failed; its input is kept in $failures/ (once fixed, copy it into fuzz/regressions/$name/):" >&2
    for input in "$failures/$name"-*; do
        [ -f "$input" ] || continue
        echo "  $input" >&2
        echo "  base64: $(base64 -w 0 "$input")" >&2
    done
    exit 1
}

for target in "${targets[@]}"; do
    name=$(basename "$target")
    regressions=$here/regressions/$name
    seeds=$here/corpus/$name
    corpus=$build_dir/fuzz-corpus/$name
    log=$build_dir/fuzz-corpus/$name.log
    mkdir -p "$corpus" "$regressions" "$seeds"
    rm -f "$failures/$name"-*

    if compgen -G "$regressions/*" > /dev/null; then
        echo "== $name: replaying $(ls "$regressions" | wc -l) regression inputs"
        "$target" -timeout=10 "$regressions"/* > "$log" 2>&1 || report_failure "$name" "$log"
    fi

    echo "== $name: fuzzing for ${seconds}s"
    # The first folder takes what the run finds; the seeds and regressions are only read.
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$failures/$name-" "$corpus" "$seeds" "$regressions" > "$log" 2>&1 \
        || report_failure "$name" "$log"
    grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb' "$log" | sed "s/^/   /" || true
done
