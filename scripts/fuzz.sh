#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for a bounded time.
# Usage: scripts/fuzz.sh SECONDS
# The seed corpus is the sample files, the golden inputs and the hand-made
# cases in fuzz/seeds; new inputs found during the run go to build-fuzz/corpus
# (not into the source tree). The cases at the reader's limits in fuzz/limits
# (in the fuzzer's short form for repeated text) run once first: each costs as
# much as a hundred ordinary inputs, so they are not mutated. A crash, a
# broken invariant, a sanitizer report or a leak makes the script exit
# non-zero; the input that caused it is left in build-fuzz/ as crash-*,
# leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
    ''|*[!0-9]*) echo "usage: $0 SECONDS" >&2; exit 2 ;;
esac

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMBRA_BUILD_GUI=OFF -DLUMBRA_BUILD_TESTS=OFF -DLUMBRA_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j 6 --target lumbra_fuzzer

corpus="$build/corpus"
mkdir -p "$corpus"
seeds=()
for dir in examples tests/golden/input fuzz/seeds; do
    [ -d "$dir" ] && seeds+=("../$dir")
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
./fuzz/lumbra_fuzzer -timeout=10 -rss_limit_mb=2048 ../fuzz/limits/*
# -max_len: small inputs run fast; the repeat form (fuzz/limits) reaches the limits.
exec ./fuzz/lumbra_fuzzer -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 corpus "${seeds[@]}"
