#!/usr/bin/env bash
# Projects of many members, timed as whole commands:
#   lmbr --text on projects of 2,000 and 10,000 members;
#   lmbr --text on a project of 10,000 members that are all missing from a
#   folder of 10,000 other files (each is looked for in any case);
#   lmbr --pdf until the first PDF is made (the project's own listing, which
#   comes after every member was read and checked), for 2,000 and 10,000 members.
# Each figure is one run; a run still going after LIMIT seconds is stopped and
# shown as "> LIMIT s".
# Usage: bench/project_bench.sh [LMBR] [LIMIT]   (default: build-release/src/lmbr, 300)
set -euo pipefail
cd "$(dirname "$0")/.."

lmbr="$(realpath "${1:-build-release/src/lmbr}")"
limit="${2:-300}"
if [ ! -x "$lmbr" ]; then
    echo "lmbr not found at $lmbr; build it first (see README, Benchmarks)" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"

# project NAME COUNT MEMBER-PREFIX: a folder $work/NAME holding COUNT small
# modules PREFIX1.BAS ... and NAME.MAK listing them.
project() {
    local dir="$work/$1" i
    mkdir -p "$dir"
    for ((i = 1; i <= $2; i++)); do
        printf "Sub P%d ()\r\nIf a Then\r\nb = %d\r\nEnd If\r\nEnd Sub\r\n" "$i" "$i" > "$dir/$3$i.BAS"
        printf '%s%d.BAS\r\n' "$3" "$i"
    done > "$dir/$1.MAK"
}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f s", b - a }'; }

# whole LABEL COMMAND...: the command's time, its output thrown away.
whole() {
    local label="$1" start status=0
    shift
    start="$(now)"
    timeout "$limit" "$@" > /dev/null 2>&1 || status=$?
    if [ "$status" = 124 ]; then
        printf '%-48s > %s s\n' "$label" "$limit"
    else
        printf '%-48s %s (exit %s)\n' "$label" "$(elapsed "$start")" "$status"
    fi
}

# firstPdf LABEL PROJECT: the time until lmbr --pdf has made its first PDF.
firstPdf() {
    local label="$1" out="$work/out-$RANDOM" start pid
    start="$(now)"
    "$lmbr" --pdf="$out" "$2" > /dev/null 2>&1 &
    pid=$!
    while kill -0 "$pid" 2> /dev/null && ! compgen -G "$out/*.pdf" > /dev/null; do
        if awk -v a="$start" -v b="$(now)" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then
            break
        fi
        sleep 0.02
    done
    if compgen -G "$out/*.pdf" > /dev/null; then
        printf '%-48s %s\n' "$label" "$(elapsed "$start")"
    else
        printf '%-48s > %s s\n' "$label" "$limit"
    fi
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    rm -rf "$out"
}

project P2000 2000 MOD
project P10000 10000 MOD
# 10,000 members spelled as no file is, beside 10,000 files of other names.
project MISSING 10000 OTHER
sed 's/^OTHER/GONE/' "$work/MISSING/MISSING.MAK" > "$work/MISSING/GONE.MAK"

echo "== lmbr --text, whole commands"
whole "--text, 2,000 members" "$lmbr" --text "$work/P2000/P2000.MAK"
whole "--text, 10,000 members" "$lmbr" --text "$work/P10000/P10000.MAK"
whole "--text, 10,000 missing members, 10,000 files" "$lmbr" --text "$work/MISSING/GONE.MAK"
echo
echo "== lmbr --pdf, until the first PDF"
firstPdf "--pdf first PDF, 2,000 members" "$work/P2000/P2000.MAK"
firstPdf "--pdf first PDF, 10,000 members" "$work/P10000/P10000.MAK"
firstPdf "--pdf first PDF, 10,000 missing members" "$work/MISSING/GONE.MAK"
