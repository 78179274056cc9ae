#!/usr/bin/env bash
# Printing benchmarks on generated modules:
#   lmbr --pdf  against  a2ps -Evba followed by ps2pdf, side by side (hyperfine);
#   a project of 20 and of 40 modules, to show the time grows with the size;
#   the peak memory of lmbr --pdf on a module of the largest size the store holds.
# Usage: bench/print_compare.sh [LMBR]     (default: build-release/src/lmbr)
# Missing tools (hyperfine, a2ps, ghostscript) are installed from Debian.
set -euo pipefail
cd "$(dirname "$0")/.."

lmbr="${1:-build-release/src/lmbr}"
if [ ! -x "$lmbr" ]; then
    echo "lmbr not found at $lmbr; build it first (see README, Benchmarks)" >&2
    exit 2
fi

source bench/common.sh
install_missing hyperfine:hyperfine a2ps:a2ps ps2pdf:ghostscript

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"

module="$work/MODULE55.BAS"
largest="$work/LARGEST.BAS"
generate 5500 1000000 "$module"
generate 1000000 32766 "$largest"
printf 'module: %s lines, %s bytes\n' "$(wc -l < "$module")" "$(wc -c < "$module")"

# Both must print, or the timings mean nothing.
"$lmbr" --pdf="$work/out" "$module" > /dev/null
printf 'lmbr: %s pages\n' "$(pdfinfo "$work/out/MODULE55.BAS.pdf" 2>/dev/null | awk '/^Pages/ { print $2 }')"
a2ps -q -Evba -o "$work/a2ps.ps" "$module" && ps2pdf "$work/a2ps.ps" "$work/a2ps.pdf"

echo
echo "== The 5,500-line module to PDF"
hyperfine --warmup 1 --min-runs 5 --export-json "$work/times.json" \
    -n "lmbr --pdf" "$lmbr --pdf=$work/out $module" \
    -n "a2ps + ps2pdf" "a2ps -q -Evba -o $work/a2ps.ps $module && ps2pdf $work/a2ps.ps $work/a2ps.pdf"
awk 'BEGIN { RS = "\"mean\": *" } NR > 1 { split($0, v, ","); mean[NR - 1] = v[1] }
     END { printf "lmbr / (a2ps + ps2pdf) = %.2f (target 0.6, stretch 0.4)\n", mean[1] / mean[2] }' "$work/times.json"

echo
echo "== Whole projects: 20 and 40 modules of 550 lines"
for count in 20 40; do
    dir="$work/project$count"
    mkdir -p "$dir"
    : > "$dir/PROJECT.MAK"
    for ((i = 1; i <= count; i++)); do
        generate 550 1000000 "$dir/MOD$i.BAS"
        printf 'MOD%d.BAS\r\n' "$i" >> "$dir/PROJECT.MAK"
    done
done
hyperfine --warmup 1 --min-runs 3 \
    -n "20 modules" "$lmbr --pdf=$work/out20 $work/project20/PROJECT.MAK" \
    -n "40 modules" "$lmbr --pdf=$work/out40 $work/project40/PROJECT.MAK"

echo
echo "== Peak memory of lmbr --pdf on the largest module"
rss=$( { /usr/bin/time -v "$lmbr" --pdf="$work/out" "$largest" > /dev/null; } 2>&1 |
    awk -F': *' '/Maximum resident set size/ { print $2 }')
printf 'max RSS: %s KB (%.1f MB); target under 80 MB\n' "$rss" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
