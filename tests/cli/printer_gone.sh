#!/usr/bin/env bash
# Command-line printing when the printer is not there: with no print system to
# reach, and with a printer chosen in Print Setup that is gone, the run says
# once which printer it uses instead, prints there, and ends with 0.
# Usage: printer_gone.sh LMBR SAMPLE.BAS
set -uo pipefail
lmbr="${1:?usage: printer_gone.sh LMBR SAMPLE.BAS}"
sample="${2:?usage: printer_gone.sh LMBR SAMPLE.BAS}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset LUMBRA_WININI PRINTER LPDEST
export HOME="$work/home" XDG_CONFIG_HOME="$work/cfg" QT_QPA_PLATFORM=offscreen
export CUPS_SERVER="$work/no-server.sock"  # a print system nobody answers for
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

check() {
    local what="$1" said="$2" rc pdf
    "$lmbr" "$sample" >"$work/out" 2>"$work/err"; rc=$?
    [ "$rc" -eq 0 ] || fail "$what: exit status $rc: $(cat "$work/err")"
    [ "$(grep -cxF "lmbr: $said" "$work/err")" -eq 1 ] || fail "$what: standard error: $(cat "$work/err")"
    pdf="$(cat "$work/out")"
    [ "$pdf" = "$HOME/Documents/$(basename "$sample").pdf" ] && [ -s "$pdf" ] || fail "$what: standard output '$pdf'"
    rm -f "$pdf"
}

check "no print system" "The system's default printer is not available; printing to Lumbra PDF."
printf '[General]\r\nPrinter=Gone\r\n' >"$XDG_CONFIG_HOME/LMBR.INI"
check "the chosen printer gone" "The printer Gone is not available; printing to Lumbra PDF."

[ "$failures" -eq 0 ] && echo "all checks passed"
[ "$failures" -eq 0 ]
