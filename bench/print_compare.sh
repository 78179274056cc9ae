#!/usr/bin/env bash
# Printing benchmarks on generated modules, each figure with its peer in the same run:
#   lmbr --pdf  against  a2ps -Evba followed by ps2pdf, side by side (hyperfine),
#   on the 5,490-line module and on a 15-line file;
#   a project of 20 and of 40 modules, to show the time grows with the size;
#   the peak memory of lmbr --pdf on the 5,490-line module and on a module of
#   the largest size the store holds.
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
small="$work/SMALL.BAS"
generate 5500 1000000 "$module"
generate 1000000 32766 "$largest"
generate 15 1000000 "$small"
printf 'module: %s lines, %s bytes\n' "$(wc -l < "$module")" "$(wc -c < "$module")"

# Both must print, or the timings mean nothing.
"$lmbr" --pdf="$work/out" "$module" > /dev/null
printf 'lmbr: %s pages\n' "$(pdfinfo "$work/out/MODULE55.BAS.pdf" 2>/dev/null | awk '/^Pages/ { print $2 }')"
a2ps -q -Evba -o "$work/a2ps.ps" "$module" && ps2pdf "$work/a2ps.ps" "$work/a2ps.pdf"

# mean JSON N: the mean of the Nth command of a hyperfine export, in seconds.
mean() {
    awk -v n="$2" 'BEGIN { RS = "\"mean\": *" } NR == n + 1 { split($0, v, ","); print v[1] }' "$1"
}

echo
echo "== The 5,490-line module to PDF"
hyperfine --warmup 1 --min-runs 10 --export-json "$work/times.json" \
    -n "lmbr --pdf" "$lmbr --pdf=$work/out $module" \
    -n "a2ps + ps2pdf" "a2ps -q -Evba -o $work/a2ps.ps $module && ps2pdf $work/a2ps.ps $work/a2ps.pdf"
awk -v l="$(mean "$work/times.json" 1)" -v p="$(mean "$work/times.json" 2)" \
    'BEGIN { printf "lmbr / (a2ps + ps2pdf) = %.2f (target 0.3, stretch 0.2)\n", l / p }'

echo
echo "== A 15-line file to PDF"
hyperfine --warmup 3 --min-runs 30 --export-json "$work/small.json" \
    -n "lmbr --pdf" "$lmbr --pdf=$work/out $small" \
    -n "a2ps + ps2pdf" "a2ps -q -Evba -o $work/small.ps $small && ps2pdf $work/small.ps $work/small.pdf"
awk -v l="$(mean "$work/small.json" 1)" 'BEGIN { printf "lmbr on 15 lines: %.1f ms (target 20 ms)\n", l * 1000 }'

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
hyperfine --warmup 1 --min-runs 5 --export-json "$work/projects.json" \
    -n "20 modules" "$lmbr --pdf=$work/out20 $work/project20/PROJECT.MAK" \
    -n "40 modules" "$lmbr --pdf=$work/out40 $work/project40/PROJECT.MAK" \
    -n "40 modules, one PDF" "$lmbr --pdf=$work/all40.pdf $work/project40/PROJECT.MAK"
awk -v a="$(mean "$work/projects.json" 1)" -v b="$(mean "$work/projects.json" 2)" \
    'BEGIN { printf "40 modules / 20 modules = %.2f (linear: about 2)\n", b / a }'

echo
echo "== Peak memory of lmbr --pdf (target under 30 MB)"
for file in "$small" "$module" "$largest"; do
    rss=$( { /usr/bin/time -v "$lmbr" --pdf="$work/out" "$file" > /dev/null; } 2>&1 |
        awk -F': *' '/Maximum resident set size/ { print $2 }')
    printf '%s (%s lines): max RSS %s KB (%.1f MB)\n' "$(basename "$file")" "$(wc -l < "$file")" "$rss" \
        "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
done
