#!/usr/bin/env bash
# Builds and runs every test, three times over:
#   build/       optimised (gcc): unit, host and GUI tests, then pluginval on the VST3 bundle
#                (scripts/pluginval.sh); also builds the benchmarks
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer (clang): the same tests, then each
#                fuzz target for a short bounded run
#   build-tsan/  ThreadSanitizer (clang): the same tests
#   build-windows/  the Windows build (scripts/build-windows.sh, MinGW-w64): its unit, host,
#                network, binary and installer tests under Wine, one at a time
# Any failing test or sanitizer report fails the run. GUI tests run under a private Xvfb.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${PX3_FUZZ_SECONDS:-20}

build() {
    local dir=$1; shift
    echo "==== configure $dir"
    mkdir -p "$root/$dir"
    cmake -S "$root" -B "$root/$dir" -G Ninja "$@" > "$root/$dir/configure.log" 2>&1 || { cat "$root/$dir/configure.log"; exit 1; }
    echo "==== build $dir"
    cmake --build "$root/$dir" -j"$jobs"
}

run_tests() {
    local dir=$1
    local ctest_jobs=${2:-2}
    echo "==== test $dir"
    (cd "$root/$dir" && xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \
        ctest --output-on-failure --timeout 900 -j"$ctest_jobs")
}

sanitizer_compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

build build -DCMAKE_BUILD_TYPE=Release
run_tests build
bash scripts/pluginval.sh build

build build-asan -DCMAKE_BUILD_TYPE=Debug "${sanitizer_compilers[@]}" \
    -DPX3_SANITIZERS=address,undefined -DPX3_BUILD_FUZZERS=ON -DPX3_BUILD_BENCHMARKS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/sanitizers/lsan.supp
run_tests build-asan
echo "==== fuzz build-asan (${fuzz_seconds}s a target)"
bash fuzz/run-fuzzers.sh build-asan "$fuzz_seconds"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

build build-tsan -DCMAKE_BUILD_TYPE=Debug "${sanitizer_compilers[@]}" \
    -DPX3_SANITIZERS=thread -DPX3_BUILD_BENCHMARKS=OFF
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitizers/tsan.supp"
# One test at a time: ThreadSanitizer slows every thread several times over, and the tests that
# time a round trip through the message thread need the machine to themselves.
run_tests build-tsan 1

# The Windows network test runs the Linux build's unit emulator beside Wine.
PX3_SKIP_DEPS=1 bash scripts/build-windows.sh -DPX3_UNIT_EMULATOR="$root/build/tools/unit_emulator/px3-unit-emulator"
# One at a time: the Windows tests share the build's Wine prefix and its profile folders.
run_tests build-windows 1

echo "==== all tests passed"
