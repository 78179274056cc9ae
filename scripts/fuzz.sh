#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for a bounded time.
# Usage: scripts/fuzz.sh SECONDS
# The seed corpus is the sample files and the golden inputs; new inputs found
# during the run go to build-fuzz/corpus (not into the source tree). A crash,
# a sanitizer report or a leak makes the script exit non-zero; the input that
# caused it is left in build-fuzz/ as crash-*, leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
    ''|*[!0-9]*) echo "usage: $0 SECONDS" >&2; exit 2 ;;
esac

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMBRA_BUILD_GUI=OFF -DLUMBRA_BUILD_TESTS=OFF -DLUMBRA_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target analysis_fuzzer

corpus="$build/corpus"
mkdir -p "$corpus"
seeds=()
for dir in examples tests/golden/input; do
    [ -d "$dir" ] && seeds+=("$dir")
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
# -max_len: records run up to 2048 characters; a few such lines are enough.
exec ./fuzz/analysis_fuzzer -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus "${seeds[@]/#/../}"
