#!/usr/bin/env bash
# Command-line printing through a private CUPS: the checks of the tools'
# cups-checks.sh, then
#  - each job is reported on standard output as "QUEUE: job N: NAME";
#  - the job's contents pages come after its listing, as on paper;
#  - a stopped queue holds the job (accepted, exit 0, not printed);
#  - a chosen printer that is gone is said once, and the default queue prints;
#  - landscape on an A4 queue gives 842 x 595 pages;
#  - SIGTERM while a document waits to be sent leaves no temporary file.
# Needs root (the server runs as lp and its cups-pdf settings live in /etc/cups);
# otherwise it reports a skip (77).
# Usage: cups_checks.sh LMBR SAMPLE.BAS
set -uo pipefail
lmbr="$(realpath "${1:?usage: cups_checks.sh LMBR SAMPLE.BAS}")"
sample="$(realpath "${2:?usage: cups_checks.sh LMBR SAMPLE.BAS}")"
tools="$(dirname "$0")/../../../shared/tools/cups"
if [ "$(id -u)" -ne 0 ]; then echo "SKIP: the private CUPS needs root"; exit 77; fi
if [ ! -f "$tools/cups-test-setup.sh" ]; then
    echo "SKIP: $tools is missing"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
for tool in pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool (poppler-utils) is not installed"; exit 77; }
done
work="$(mktemp -d)"
chmod 0711 "$work"
root="$work/root"
trap 'bash "$tools/cups-test-teardown.sh" "$root"; sleep 0.5; rm -rf "$work"' EXIT
if ! bash "$tools/cups-test-setup.sh" "$root" >"$work/setup.log" 2>&1; then
    cat "$work/setup.log"; exit 1
fi

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
bash "$tools/cups-checks.sh" "$root" "$lmbr" "$sample" || failures=$((failures + 1))

source "$root/env.sh"
export HOME="$work/home" XDG_CONFIG_HOME="$work/cfg" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run"
export TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"; chmod 700 "$XDG_RUNTIME_DIR"
name="$(basename "$sample")"
spool() { printf '%s/spool/d%05d-001' "$root" "$1"; }
waitidle() { for _ in $(seq 120); do [ -z "$(lpstat -o CupsPDF 2>/dev/null)" ] && return; sleep 0.25; done; }

# Prints the sample on QUEUE (made the default) and checks the run: exit 0 and
# one line "QUEUE: job N: NAME"; sets job to N.
printOn() {
    local queue="$1" what="$2" rc line
    lpadmin -d "$queue"
    "$lmbr" "$sample" >"$work/out" 2>"$work/err"; rc=$?
    line="$(cat "$work/out")"
    job="${line#"$queue": job }"; job="${job%%:*}"
    [ "$rc" -eq 0 ] || fail "$what: exit status $rc: $(cat "$work/err")"
    [ "$line" = "$queue: job $job: $name" ] || fail "$what: standard output '$line'"
}

# The line for the job, and the job it names.
printOn CupsPDF "default queue"
lpstat -W all -o CupsPDF | grep -q "^CupsPDF-$job " || fail "default queue: job $job is not in the queue's list"
# On paper the contents pages come out last, as drawn (a PDF file puts them first).
last="$(pdfinfo "$(spool "$job")" | awk '/^Pages:/{print $2}')"
pdftotext -f 1 -l 1 "$(spool "$job")" - | grep -qx "Page 1" || fail "default queue: the first page is not listing page 1"
pdftotext -f "$last" -l "$last" "$(spool "$job")" - | grep -qx "Page i" || fail "default queue: the last page is not contents page i"

# A stopped queue takes the job and holds it.
printOn Stopped "stopped queue"
sleep 1
lpstat -W not-completed -o Stopped | grep -q "^Stopped-$job " || fail "stopped queue: job $job is not held"
cancel -a Stopped
lpadmin -d CupsPDF

# The printer chosen in Print Setup is gone: said once, and the default queue prints.
printf '[General]\r\nPrinter=Gone\r\n' >"$XDG_CONFIG_HOME/LMBR.INI"
printOn CupsPDF "chosen printer gone"
[ "$(grep -cxF "The printer Gone is not available; printing to CupsPDF." "$work/err")" -eq 1 ] ||
    fail "chosen printer gone: standard error: $(cat "$work/err")"
rm -f "$XDG_CONFIG_HOME/LMBR.INI"

# Landscape on A4.
printf '[Print.CupsPDF]\r\nOrientation=Landscape\r\n' >"$XDG_CONFIG_HOME/LMBR.INI"
"$lmbr" "$sample" >"$work/out" 2>"$work/err"; rc=$?
job="$(sed -n 's/^CupsPDF: job \([0-9]*\): .*/\1/p' "$work/out")"
[ "$rc" -eq 0 ] && [ -n "$job" ] || fail "landscape: exit status $rc: $(cat "$work/err")"
waitidle
size="$(pdfinfo "$(spool "$job")" 2>/dev/null | awk '/^Page size:/{printf "%.0fx%.0f", $3, $5}')"
[ "$size" = "842x595" ] || fail "landscape A4: page size '$size'"
rm -f "$XDG_CONFIG_HOME/LMBR.INI"

# SIGTERM while a document waits to be sent: the server is held (SIGSTOP)
# shortly after the run has made its private folder, so that a document's
# submission waits with its file in that folder. A project of several long
# files keeps the run drawing meanwhile; should the hold come while the run
# was still asking the server something else, the attempt is made again.
project="$work/project"
mkdir -p "$project"
for m in 1 2 3 4 5 6; do
    for p in $(seq 150); do printf 'Sub P%d ()\r\n' "$p"; for l in $(seq 30); do printf '    a = a + %d\r\n' "$l"; done; printf 'End Sub\r\n'; done >"$project/M$m.BAS"
    echo "M$m.BAS"
done >"$project/LONG.MAK"
cupsd_pid="$(cat "$root/cupsd.pid")"
seen=no
for attempt in 1 2 3; do
    rm -rf "${TMPDIR:?}"/*
    "$lmbr" "$project/LONG.MAK" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1000); do ls -d "$TMPDIR"/lumbra-print-* >/dev/null 2>&1 && break; sleep 0.005; done
    sleep 0.03
    kill -STOP "$cupsd_pid"
    for _ in $(seq 250); do [ -n "$(ls -A "$TMPDIR"/lumbra-print-* 2>/dev/null)" ] && seen=yes && break; sleep 0.02; done
    kill -TERM "$pid" 2>/dev/null; wait "$pid"; rc=$?
    kill -CONT "$cupsd_pid"
    [ "$seen" = yes ] && break
    echo "SIGTERM: attempt $attempt saw no document waiting; again"
done
[ "$seen" = yes ] || fail "SIGTERM: no document was seen waiting to be sent"
[ "$rc" -eq 143 ] || fail "SIGTERM: the print was not ended by the signal (status $rc)"
left="$(ls -A "$TMPDIR")"
[ -z "$left" ] || fail "SIGTERM: left behind: $left"

[ "$failures" -eq 0 ] && echo "all checks passed"
[ "$failures" -eq 0 ]
