#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite.
# With --sanitize the suite runs in an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
args=()
if [ "${1:-}" = "--sanitize" ]; then
    build=build-asan
    args=(-DLUMBRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
[ "${CI:-}" = "true" ] && args+=(-DLUMBRA_WERROR=ON)
bash scripts/setup.sh "$build" "${args[@]}"
export QT_QPA_PLATFORM=offscreen
# Leak checking is set per test (tests/CMakeLists.txt): on for the programs without Qt.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
