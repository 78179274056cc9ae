#!/usr/bin/env bash
# lmbr --text on outputs that fail and inputs that are not ordinary files: each
# run must end within a few seconds with a message on standard error and a
# non-zero status. Works as root too (a full device and a file-size limit
# refuse root's writes as well).
# Usage: unusual_files.sh LMBR
set -uo pipefail
lmbr="$(realpath "${1:?usage: unusual_files.sh LMBR}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
# expect NAME STATUS MESSAGE COMMAND...: COMMAND's standard error goes to err.
expect() {
    local name="$1" status="$2" message="$3"
    shift 3
    timeout 10 "$@" 2> err
    local got=$?
    if [ "$got" = 124 ]; then
        echo "FAIL $name: still running after 10 s"
    elif [ "$got" != "$status" ]; then
        echo "FAIL $name: exit status $got, expected $status"
    elif ! grep -qF -- "$message" err; then
        echo "FAIL $name: standard error lacks \"$message\""
    else
        echo "ok   $name"
        return
    fi
    sed 's/^/    stderr: /' err | head -n 5
    failures=$((failures + 1))
}

for i in $(seq 1 200); do printf 'Sub P%d ()\r\nIf a Then\r\nb = %d\r\nEnd If\r\nEnd Sub\r\n' "$i" "$i"; done > BIG.BAS

expect full 1 "lmbr: standard output: No space left on device" sh -c '"$0" --text BIG.BAS > /dev/full' "$lmbr"
# 1 block of 512 or 1024 bytes, whichever the shell counts in; the output is about 9 KB.
expect sizeLimit 1 "lmbr: standard output: File too large" sh -c 'ulimit -f 1; "$0" --text BIG.BAS > cut.txt' "$lmbr"
expect helpFull 1 "lmbr: standard output: No space left on device" sh -c '"$0" --help > /dev/full' "$lmbr"
if [ -e /proc/self/mem ]; then
    expect readError 1 "lmbr: /proc/self/mem: Device I/O error" "$lmbr" --text /proc/self/mem
fi
expect zeroDevice 1 "lmbr: /dev/zero: Path/File access error: Not a regular file" "$lmbr" --text /dev/zero
expect zeroInput 1 "Record too big" sh -c '"$0" --text --dialect=3 - < /dev/zero' "$lmbr"
expect zeroInputDetected 1 "is not a Visual Basic source-file" sh -c '"$0" --text - < /dev/zero' "$lmbr"
mkfifo PIPE.BAS
expect fifo 1 "lmbr: PIPE.BAS: Path/File access error: Not a regular file" "$lmbr" --text PIPE.BAS
printf 'PIPE.BAS\r\nBIG.BAS\r\n' > P.MAK
expect fifoMember 1 "PIPE.BAS: Path/File access error: Not a regular file" sh -c '"$0" --text P.MAK > out.txt' "$lmbr"

# Standard input is read once, whatever it is.
if ! printf 'If a Then\nb = 1\nEnd If\n' | "$lmbr" --text - > piped.txt 2> err ||
    [ "$(cat piped.txt)" != "$(printf 'If a Then\n    b = 1\nEnd If')" ]; then
    echo "FAIL stdin: a pipe on standard input was not read"
    failures=$((failures + 1))
else
    echo "ok   stdin"
fi

echo "$failures failed"
[ "$failures" = 0 ]
