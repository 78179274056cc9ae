#!/usr/bin/env bash
# Static checks: clang-tidy over the program's sources (.clang-tidy; any finding
# fails) and clang-format over every tracked C++ file (.clang-format; a file it
# would change fails).
# Usage: scripts/lint.sh [--tidy | --format] [BUILD_DIR]
#   --tidy / --format run only that half. clang-tidy reads the compile database
#   of BUILD_DIR (default build), which is configured first when it has none;
#   nothing needs to be built.
# CLANG_TIDY, RUN_CLANG_TIDY, CLANG_FORMAT name other tools; JOBS sets clang-tidy's
# parallel runs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

tidy=1 format=1
case "${1:-}" in
    --tidy) format=0; shift ;;
    --format) tidy=0; shift ;;
    -*) echo "usage: scripts/lint.sh [--tidy | --format] [BUILD_DIR]" >&2; exit 2 ;;
esac
build="${1:-build}"

pick() {  # the first of the named programs that exists
    for tool in "$@"; do
        if command -v "$tool" >/dev/null; then
            echo "$tool"
            return
        fi
    done
    echo "lint: none of $* is installed (scripts/setup.sh installs them)" >&2
    exit 2
}

status=0
if ((format)); then
    clang_format="${CLANG_FORMAT:-$(pick clang-format-14 clang-format)}"
    mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
    echo "lint: $clang_format over ${#sources[@]} tracked files"
    if ! "$clang_format" --dry-run -Werror "${sources[@]}"; then
        echo "lint: clang-format would change the files above" >&2
        status=1
    fi
fi

if ((tidy)); then
    clang_tidy="${CLANG_TIDY:-$(pick clang-tidy-14 clang-tidy)}"
    run_clang_tidy="${RUN_CLANG_TIDY:-$(pick run-clang-tidy-14 run-clang-tidy)}"
    if [ ! -f "$build/compile_commands.json" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    echo "lint: $clang_tidy over src/ (compile database of $build)"
    log="$(mktemp)"
    trap 'rm -f "$log"' EXIT
    # .clang-tidy makes every finding an error, so run-clang-tidy fails when there is one.
    if ! "$run_clang_tidy" -quiet -clang-tidy-binary "$clang_tidy" -p "$build" -j "${JOBS:-$(nproc)}" \
        "^$root/src/" >"$log" 2>&1; then
        sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^(clang-tidy|[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated)' || true
        echo "lint: clang-tidy found the problems above" >&2
        status=1
    fi
fi
exit "$status"
