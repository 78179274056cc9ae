#!/usr/bin/env bash
# Command-line printing when something goes wrong: every row runs lmbr in a
# fresh folder and expects its exit status, a message on standard error, and
# what must (not) be on disk and on standard output afterwards. Nothing that
# was not written whole may be left as NAME.pdf or listed.
# Rows that need root (a small tmpfs for a full disk, a read-only mount) report
# a skip (exit 77) when not run as root and nothing else failed.
# Usage: print_failures.sh LMBR EXAMPLES_DIR
set -uo pipefail
lmbr="$(realpath "${1:?usage: print_failures.sh LMBR EXAMPLES_DIR}")"
examples="$(realpath "${2:?usage: print_failures.sh LMBR EXAMPLES_DIR}")"
top="$(mktemp -d)"
cleanup() {
    # The rows' mounts, innermost first.
    awk -v top="$top/" 'index($2, top) == 1 { print $2 }' /proc/mounts | sort -r | while read -r m; do umount "$m"; done
    chmod -R u+w "$top" 2>/dev/null
    rm -rf "$top"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 lmbr examples

failures=0 skipped=0
small=$'Sub Main ()\r\n    If a Then\r\n        b = 1\r\n    End If\r\nEnd Sub\r\n'

# A PDF written whole: qpdf accepts it, or at least it ends with %%EOF.
whole_pdf() {
    [ -f "$1" ] && [ ! -L "$1" ] || return 1
    if command -v qpdf >/dev/null; then qpdf --check "$1" >/dev/null 2>&1; return; fi
    tail -c 1024 "$1" | grep -q '%%EOF'
}
# No PDF and no temporary file of one anywhere under the folder.
no_pdf_under() { [ -z "$(find "$1" \( -name '*.pdf' -o -name '*.part' -o -name '*.tmp' \) 2>/dev/null)" ]; }

# ---- the setup of each row (run in the row's folder) ----
setup_full_disk() {
    [ "$(id -u)" -eq 0 ] || return 77
    mkdir full && mount -t tmpfs -o size=96k tmpfs full 2>/dev/null || return 77
    # A module far larger than the disk, then a small one that fits once the
    # first one's temporary file is gone.
    python3 -c "
import random
random.seed(7)
with open('BIG.BAS', 'wb') as f:
    for i in range(2000):
        f.write(b'Sub P%d ()\r\n    x = \"%s\"\r\nEnd Sub\r\n' % (i, bytes(random.choice(b'abcdefghijklmnopqrstuvwxyz0123456789') for _ in range(200))))
"
    printf '%s' "$small" > SMALL.BAS
}
setup_read_only() {
    mkdir ro
    if [ "$(id -u)" -eq 0 ]; then
        mount -t tmpfs -o ro,size=64k tmpfs ro 2>/dev/null || return 77
    else
        chmod 555 ro
    fi
}
setup_margins() {
    mkdir -p config
    printf '[Print.Lumbra PDF]\r\nMargins=32767 32767 32767 32767\r\n' > config/LMBR.INI
}
setup_columns() {
    mkdir -p config
    printf '[Print.Lumbra PDF]\r\nColumns=4\r\nColumnSpacing=9000\r\n' > config/LMBR.INI
}
setup_planted() {
    mkdir out
    echo "precious" > victim
    # The temporary names a writer might use, each a link to the victim.
    for temporary in LEDGER.BAS.pdf.part .LEDGER.BAS.pdf.part LEDGER.BAS.pdf.tmp; do ln -s ../victim "out/$temporary"; done
}
setup_same_names() {
    mkdir d1 d2
    printf '%s' "$small" > d1/X.BAS
    printf 'Sub Other ()\r\nEnd Sub\r\n' > d2/X.BAS
}
setup_odd_names() {
    printf '%s' "$small" > $'A\nB.BAS'
    printf '%s' "$small" > $'C\xff.BAS'
    printf '%s' "$small" > 'back\slash.BAS'
}
# Binary from its first line on (a NUL byte in it), as a form saved in binary is.
setup_binary() { python3 -c "open('BIN.BAS', 'wb').write(bytes(range(256)) * 16)"; printf '%s' "$small" > OK.BAS; }
setup_cut() {
    python3 -c "
open('CUT.BAS', 'wb').write(b'Sub A ()\r\n    x = 1\r\nEnd Sub\r\nSub L ()\r\n    y = \"' + b'a' * 3000 + b'\"\r\nEnd Sub\r\n')"
}
setup_small() { printf '%s' "$small" > X.BAS; printf '%s' "$small" > -x.BAS; }

# ---- the checks after each row (run in the row's folder) ----
check_full_disk() {
    [ ! -e full/BIG.BAS.pdf ] && whole_pdf full/SMALL.BAS.pdf && [ "$(cat stdout)" = "$PWD/full/SMALL.BAS.pdf" ] &&
        [ -z "$(find full -name '*.part' -o -name '*.tmp')" ]
}
check_listed_whole() {  # every listed path is a whole PDF, one a line
    while IFS= read -r path; do whole_pdf "$path" || return 1; done < stdout
    [ -s stdout ]
}
check_nothing() { no_pdf_under . && [ ! -s stdout ]; }
check_planted() { [ "$(cat victim)" = "precious" ] && whole_pdf out/LEDGER.BAS.pdf; }
check_concurrent() {
    for i in 1 2 3 4 5 6; do
        while IFS= read -r path; do whole_pdf "$path" || return 1; done < "stdout.$i"
    done
    whole_pdf out/LEDGER.BAS.pdf && [ -z "$(find out -name '*.part' -o -name '*.tmp')" ]
}
check_same_names() {
    [ "$(cat stdout)" = "$PWD/out/X.BAS.pdf"$'\n'"$PWD/out/X.BAS-2.pdf" ] &&
        whole_pdf out/X.BAS.pdf && whole_pdf out/X.BAS-2.pdf
}
check_odd_names() {
    [ "$(wc -l < stdout)" -eq 3 ] && grep -qxF "$PWD/out/A\\nB.BAS.pdf" stdout &&
        grep -qxF "$PWD/out/C\\xFF.BAS.pdf" stdout && grep -qxF "$PWD/out/back\\\\slash.BAS.pdf" stdout &&
        whole_pdf out/$'A\nB.BAS.pdf' && whole_pdf out/$'C\xff.BAS.pdf' && whole_pdf 'out/back\slash.BAS.pdf'
}
check_binary() { [ ! -e out/BIN.BAS.pdf ] && whole_pdf out/OK.BAS.pdf && [ "$(cat stdout)" = "$PWD/out/OK.BAS.pdf" ]; }
check_one_pdf() { [ "$(cat stdout)" = "$PWD/all.pdf" ] && whole_pdf all.pdf && no_pdf_under out; }
check_dash() { [ "$(cat stdout)" = "$PWD/out/-x.BAS.pdf" ] && whole_pdf out/-x.BAS.pdf; }
check_stale() {
    [ ! -e out/X.BAS.pdf.999999999-1.part ] && [ ! -e all.pdf.999999999-1.part ] && whole_pdf out/X.BAS.pdf &&
        whole_pdf all.pdf && [ "$(cat stdout)" = "$PWD/out/X.BAS.pdf"$'\n'"$PWD/all.pdf" ]
}
setup_stale() {
    mkdir out
    printf '%s' "$small" > X.BAS
    # Left by killed runs: no process has that number.
    echo partial > out/X.BAS.pdf.999999999-1.part
    echo partial > all.pdf.999999999-1.part
}

# name | status | standard error (extended regex) | setup | command | check
rows=(
    "full disk|1|lmbr: .*BIG\.BAS: .*No space left on device|setup_full_disk|\"\$lmbr\" --pdf=full BIG.BAS SMALL.BAS|check_full_disk"
    "--pdf= names a regular file|1|lmbr: .*X\.BAS: .*afile|setup_small; echo keep > afile|\"\$lmbr\" --pdf=afile X.BAS|[ \"\$(cat afile)\" = keep ] && check_nothing"
    "--pdf= names a dangling link|1|lmbr: .*X\.BAS: .*dangling|setup_small; ln -s nowhere/at/all dangling|\"\$lmbr\" --pdf=dangling X.BAS|check_nothing"
    "--pdf= names a read-only folder|1|lmbr: .*X\.BAS: .*ro|setup_small; setup_read_only|\"\$lmbr\" --pdf=ro X.BAS|check_nothing"
    "a PDF folder that cannot be made|1|lmbr: .*X\.BAS: .*afile|setup_small; echo keep > afile|\"\$lmbr\" --pdf=afile/sub X.BAS|check_nothing"
    "a planted link at a temporary name|0||setup_planted|\"\$lmbr\" --pdf=out \"\$examples/LEDGER.BAS\"|check_planted"
    "two runs into one folder at once|0||mkdir out|for i in 1 2 3 4 5 6; do \"\$lmbr\" --pdf=out \"\$examples/LEDGER.BAS\" > stdout.\$i 2>>stderr.all & done; wait; cat stderr.all >&2; : > stdout|check_concurrent"
    "two sources of one name|0||setup_same_names|\"\$lmbr\" --pdf=out d1/X.BAS d2/X.BAS|check_same_names"
    "names not UTF-8 or with a line feed|0||setup_odd_names|\"\$lmbr\" --pdf=out \$'A\\nB.BAS' \$'C\\xff.BAS' 'back\\slash.BAS'|check_odd_names"
    "margins that leave no room|1|lmbr: .*X\.BAS: Left/Right Margins too large|setup_small; setup_margins|XDG_CONFIG_HOME=\$PWD/config \"\$lmbr\" --pdf=out X.BAS|check_nothing"
    "columns that leave no room|1|lmbr: .*X\.BAS: Column Width too small|setup_small; setup_columns|XDG_CONFIG_HOME=\$PWD/config \"\$lmbr\" --pdf=out X.BAS|check_nothing"
    "a binary file|1|lmbr: .*BIN\.BAS: not a Visual Basic source file|setup_binary|\"\$lmbr\" --pdf=out BIN.BAS OK.BAS|check_binary"
    "a file cut off by a limit|1|lmbr: .*CUT\.BAS: not read to its end|setup_cut|\"\$lmbr\" --pdf=out CUT.BAS|check_nothing"
    "a reading error|1|lmbr: /proc/self/mem: could not be read|setup_small|\"\$lmbr\" --pdf=out /proc/self/mem X.BAS|[ \"\$(cat stdout)\" = \"\$PWD/out/X.BAS.pdf\" ]"
    "a missing file and an unmatched glob|1|lmbr: nomatch\*\.BAS: No such file or directory|setup_small|\"\$lmbr\" --pdf=out 'nomatch*.BAS' X.BAS|grep -qx \"\$PWD/out/X.BAS.pdf\" stdout"
    "an unknown option|2|lmbr: unknown option '--pfd=out'|setup_small|\"\$lmbr\" --pfd=out X.BAS|check_nothing"
    "a code page that is no number|2|lmbr: --codepage: 'abc'|setup_small|\"\$lmbr\" --pdf=out --codepage=abc X.BAS|check_nothing"
    "--pdf= without a value|2|lmbr: --pdf= needs|setup_small|\"\$lmbr\" --pdf= X.BAS|check_nothing"
    "-- ends the options|0||setup_small|\"\$lmbr\" --pdf=out -- -x.BAS|check_dash"
    "standard output on a full device|1|lmbr: standard output: No space left on device|setup_small|\"\$lmbr\" --pdf=out X.BAS > /dev/full; s=\$?; : > stdout; (exit \$s)|whole_pdf out/X.BAS.pdf"
    "one PDF for the run|1|lmbr: .*BIN\.BAS: not a Visual Basic source file|setup_binary|\"\$lmbr\" --pdf=all.pdf OK.BAS BIN.BAS \"\$examples/LEDGER.MAK\"|check_one_pdf"
    "stale temporaries of killed runs|0||setup_stale|\"\$lmbr\" --pdf=out X.BAS && \"\$lmbr\" --pdf=all.pdf X.BAS|check_stale"
)

n=0
for row in "${rows[@]}"; do
    IFS='|' read -r name status message setup command check <<<"$row"
    n=$((n + 1))
    dir="$top/$n"
    mkdir -p "$dir/config"
    (
        cd "$dir" || exit 1
        export XDG_CONFIG_HOME="$dir/config"
        eval "$setup" || exit $?
        timeout 60 bash -c "$command" _ >stdout 2>stderr
        got=$?
        problems=()
        [ "$got" = "$status" ] || problems+=("exit status $got, expected $status")
        if [ -n "$message" ]; then
            grep -qE -- "$message" stderr || problems+=("standard error lacks /$message/")
        elif [ "$status" = 0 ] && [ -s stderr ]; then
            problems+=("unexpected standard error")
        fi
        eval "$check" || problems+=("check failed: $check")
        if ((${#problems[@]})); then
            for p in "${problems[@]}"; do echo "FAIL $name: $p"; done
            sed 's/^/    stderr: /' stderr | head -n 5
            sed 's/^/    stdout: /' stdout | head -n 5
            exit 1
        fi
        echo "ok   $name"
    )
    case $? in
    0) ;;
    77) echo "SKIP $name (needs root and tmpfs)"; skipped=$((skipped + 1)) ;;
    *) failures=$((failures + 1)) ;;
    esac
done

echo "$failures failed, $skipped skipped"
[ "$failures" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
exit 0
