#!/usr/bin/env bash
# Golden tests of the re-indented text: runs LMBR --text on every file in
# input/ and compares the output with reference/<case>.txt (diff -u).
# Also checks, for each source case that reads without error:
#  - stability: --text on its own output changes nothing;
#  - only leading white space changes: output and input agree line by line
#    once leading and trailing blanks are removed and a continuation mark is
#    written as " _".
# reference/<case>.exit holds the expected exit status when it is not 0.
# Usage: run_golden.sh LMBR
set -uo pipefail
lmbr="${1:?usage: run_golden.sh LMBR}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Lines without their line end, leading and trailing blanks and tabs.
normalise() {
    awk '{ sub(/\r$/, ""); sub(/^[ \t]+/, ""); sub(/[ \t]+$/, ""); sub(/[ \t]+_$/, " _"); print }' "$1"
}

failures=0
cases=0
for input in "$here"/input/*; do
    [ -f "$input" ] || continue
    name="$(basename "$input")"
    stem="${name%.*}"
    ext="${name##*.}"
    reference="$here/reference/$stem.txt"
    cases=$((cases + 1))
    if [ ! -f "$reference" ]; then
        echo "FAIL $name: no reference $reference"
        failures=$((failures + 1))
        continue
    fi
    expected_exit=0
    [ -f "$here/reference/$stem.exit" ] && expected_exit="$(tr -d ' \r\n' < "$here/reference/$stem.exit")"

    out="$work/$stem.out"
    err="$work/$stem.err"
    (cd "$here/input" && "$lmbr" --text "$name") > "$out" 2> "$err"
    status=$?
    ok=1
    if [ "$status" != "$expected_exit" ]; then
        echo "FAIL $name: exit status $status, expected $expected_exit"
        sed 's/^/    stderr: /' "$err" | head -n 5
        ok=0
    fi
    if [ "$expected_exit" != 0 ] && [ ! -s "$err" ]; then
        echo "FAIL $name: exit status $status but nothing on standard error"
        ok=0
    fi
    if [ "$expected_exit" = 0 ] && [ -s "$err" ]; then
        echo "FAIL $name: unexpected output on standard error"
        sed 's/^/    stderr: /' "$err" | head -n 5
        ok=0
    fi
    if ! diff -u --label "reference/$stem.txt" --label "lmbr --text $name" "$reference" "$out" > "$work/diff"; then
        echo "FAIL $name: output differs from the reference"
        cat "$work/diff"
        ok=0
    fi

    # The invariants hold for source files read without error; a project's
    # output is its members' text, not its own lines.
    case "$ext" in [Mm][Aa][Kk]|[Vv][Bb][Pp]) ;; *)
        if [ "$expected_exit" = 0 ]; then
            mkdir -p "$work/again"
            again="$work/again/$name"
            cp "$out" "$again"
            if ! "$lmbr" --text "$again" > "$work/$stem.again" 2>/dev/null; then
                echo "FAIL $name: --text on its own output failed"
                ok=0
            elif ! cmp -s "$out" "$work/$stem.again"; then
                echo "FAIL $name: --text on its own output is not stable"
                diff -u --label "first run" --label "second run" "$out" "$work/$stem.again"
                ok=0
            fi
            if ! diff -u --label "input $name" --label "output" <(normalise "$input") <(normalise "$out") > "$work/diff"; then
                echo "FAIL $name: more than leading white space changed"
                cat "$work/diff"
                ok=0
            fi
        fi
    ;; esac

    if [ "$ok" = 1 ]; then
        echo "ok   $name"
    else
        failures=$((failures + 1))
    fi
done

echo "$cases cases, $failures failed"
[ "$cases" -gt 0 ] && [ "$failures" = 0 ]
