#!/usr/bin/env bash
# The built-in PDF printer's paper from its section of LMBR.INI, printed from
# the command line: each PaperSize and Orientation gives pages of that size.
# Usage: pdf_paper.sh LMBR SAMPLE.BAS
set -uo pipefail
lmbr="${1:?usage: pdf_paper.sh LMBR SAMPLE.BAS}"
sample="${2:?usage: pdf_paper.sh LMBR SAMPLE.BAS}"
command -v pdfinfo >/dev/null || { echo "SKIP: pdfinfo (poppler-utils) is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset LUMBRA_WININI
export HOME="$work/home" XDG_CONFIG_HOME="$work/cfg" QT_QPA_PLATFORM=offscreen LC_ALL=C
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
failures=0
# PaperSize | Orientation | pages (points, rounded)
while IFS='|' read -r paper orientation want; do
    printf '[Print.Lumbra PDF]\r\nPaperSize=%s\r\nOrientation=%s\r\n' "$paper" "$orientation" >"$XDG_CONFIG_HOME/LMBR.INI"
    rm -rf "$work/out"
    "$lmbr" --pdf="$work/out" "$sample" >/dev/null 2>"$work/err" || { echo "FAIL $paper $orientation: $(cat "$work/err")"; failures=$((failures + 1)); continue; }
    got="$(pdfinfo "$work/out/$(basename "$sample").pdf" | awk '/^Page size:/{printf "%.0fx%.0f", $3, $5}')"
    [ "$got" = "$want" ] || { echo "FAIL '$paper' $orientation: pages $got, want $want"; failures=$((failures + 1)); }
done <<'TABLE'
|Portrait|595x842
A4|Landscape|842x595
Legal|Landscape|1008x612
na_letter_8.5x11in|Portrait|612x792
iso_a3_297x420mm|Landscape|1191x842
no such size|Portrait|595x842
TABLE
[ "$failures" -eq 0 ] && echo "all checks passed"
[ "$failures" -eq 0 ]
