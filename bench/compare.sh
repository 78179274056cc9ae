#!/usr/bin/env bash
# Times whole commands side by side on the same generated module:
#   lmbr --text  against  a2ps -Evba  and  enscript -Evba (both to /dev/null),
# then the peak memory of lmbr --text on a module of the largest size the
# store holds (32766 tokens).
# Usage: bench/compare.sh [LMBR]     (default: build-release/src/lmbr)
# Missing tools (hyperfine, a2ps, enscript) are installed from Debian.
set -euo pipefail
cd "$(dirname "$0")/.."

lmbr="${1:-build-release/src/lmbr}"
if [ ! -x "$lmbr" ]; then
    echo "lmbr not found at $lmbr; build it first (cmake --preset release && cmake --build build-release)" >&2
    exit 2
fi

source bench/common.sh
install_missing hyperfine:hyperfine a2ps:a2ps enscript:enscript

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT


module="$work/MODULE55.BAS"
largest="$work/LARGEST.BAS"
generate 5500 1000000 "$module"
generate 1000000 32766 "$largest"
printf 'module: %s lines, %s bytes\n' "$(wc -l < "$module")" "$(wc -c < "$module")"
printf 'largest: %s lines, %s bytes\n' "$(wc -l < "$largest")" "$(wc -c < "$largest")"

# lmbr must read both files without a reading error, or the timings mean nothing.
"$lmbr" --text "$module" > /dev/null
"$lmbr" --text "$largest" > /dev/null

cmds=("$lmbr --text $module"
      "a2ps -q -Evba -o /dev/null $module"
      "enscript -q -Evba -p /dev/null $module")

echo
echo "== Whole commands on the 5,500-line module"
if command -v hyperfine >/dev/null; then
    # hyperfine discards the commands' output itself.
    hyperfine --warmup 2 --min-runs 10 -N "${cmds[@]}"
else
    for cmd in "${cmds[@]}"; do
        best=""
        for run in 1 2 3 4 5; do
            t=$( { /usr/bin/time -f '%e' bash -c "$cmd > /dev/null" ; } 2>&1 | tail -n 1 )
            if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
        done
        printf '%-70s best of 5: %s s\n' "$cmd" "$best"
    done
fi

echo
echo "== Peak memory of lmbr --text on the largest module"
rss=$( { /usr/bin/time -v "$lmbr" --text "$largest" > /dev/null; } 2>&1 | awk -F': *' '/Maximum resident set size/ { print $2 }')
printf 'max RSS: %s KB (%.1f MB); target under 32 MB\n' "$rss" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
