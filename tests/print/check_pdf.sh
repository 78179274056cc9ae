#!/usr/bin/env bash
# End-to-end printing: lmbr --pdf on the sample project and modules, read back
# with pdftotext. Checks that
#  - one PDF is written per file, its path on standard output, exit status 0,
#    a file printed twice under a name of its own;
#  - every page has its heading, contents pages numbered i, ii, ... and, after
#    them in the file (though printed last), listing pages 1, 2, ...;
#  - every contents entry names the page on which its declaration is printed;
#  - the listing holds every source line, in order;
#  - a missing file fails the run and names itself, and nothing half-written stays;
#  - printing to PDF loads no Qt library.
# Usage: check_pdf.sh LMBR EXAMPLES_DIR
set -uo pipefail
lmbr="${1:?usage: check_pdf.sh LMBR EXAMPLES_DIR}"
examples="${2:?usage: check_pdf.sh LMBR EXAMPLES_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"

# 77: ctest reports the test as skipped (SKIP_RETURN_CODE).
if ! command -v pdftotext >/dev/null; then
    echo "SKIP: pdftotext (poppler-utils) is not installed"
    exit 77
fi

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

out="$work/pdf"
# A project after another file, and twice: each word is printed on its own.
"$lmbr" --pdf="$out" "$examples/INVOICE.BAS" "$examples/LEDGER.MAK" "$examples/LEDGER.MAK" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 0 ] || fail "lmbr --pdf exited $status: $(cat "$work/stderr")"
# The second printing of the project gets names of its own.
for name in LEDGER.MAK LEDGER.FRM LEDGER.BAS INVOICE.BAS LEDGER.MAK-2 LEDGER.FRM-2 LEDGER.BAS-2; do
    grep -qx "$out/$name.pdf" "$work/stdout" || fail "$name.pdf not reported on standard output"
    [ "$(head -c 4 "$out/$name.pdf" 2>/dev/null)" = "%PDF" ] || fail "$name.pdf is not a PDF"
done
[ "$(sort -u "$work/stdout" | wc -l)" -eq 7 ] || fail "expected 7 distinct paths, got: $(cat "$work/stdout")"
ls "$out" | grep -q '\.part$' && fail "a partial PDF was left behind"

# Pages of one PDF as text files page-N.txt; prints the page count.
split_pages() {
    local pdf="$1" dir="$2"
    mkdir -p "$dir"
    pdftotext -layout "$pdf" "$dir/all.txt"
    awk -v dir="$dir" 'BEGIN { n = 1 } { while (index($0, "\f") > 0) { sub(/\f/, ""); n++ } print > (dir "/page-" n ".txt") } END { print n }' "$dir/all.txt"
}

for name in LEDGER.BAS LEDGER.FRM INVOICE.BAS; do
    dir="$work/$name"
    count="$(split_pages "$out/$name.pdf" "$dir")"
    grep -q '[^[:space:]]' "$dir/page-$count.txt" || count=$((count - 1))  # after the last form feed
    listing=0 contents=0
    for ((p = 1; p <= count; p++)); do
        page="$dir/page-$p.txt"
        head -n 2 "$page" | grep -q "$name" || fail "$name page $p: no file name in the heading"
        number="$(grep -m1 -oE '^ *Page [0-9ivxlcdm]+' "$page" | awk '{ print $2 }')"
        if grep -q '^ *CONTENTS *$' "$page"; then
            contents=$((contents + 1))
            roman=(x i ii iii iv v vi vii viii ix)
            [ "$number" = "${roman[$contents]}" ] || fail "$name page $p: contents page '$number', expected ${roman[$contents]}"
            [ "$listing" -eq 0 ] || fail "$name page $p: a contents page after the listing"
        else
            listing=$((listing + 1))
            [ "$number" = "$listing" ] || fail "$name page $p: page '$number', expected $listing"
        fi
    done
    [ "$listing" -gt 0 ] || fail "$name: no listing page"

    # Contents entries: the declaration's name, then dots and the page number
    # (on the same line or on the next one).
    entries=0
    while read -r proc ref; do
        entries=$((entries + 1))
        grep -qE "^ *((Private|Public|Static) +)*(Sub|Function|Property +(Get|Let|Set)) +$proc\b" "$dir/page-$((contents + ref)).txt" ||
            fail "$name: contents say $proc is on page $ref, but it is not declared there"
    done < <(for ((p = 1; p <= contents; p++)); do cat "$dir/page-$p.txt"; done |
        awk '{ if (match($0, /(Sub|Function|Get|Let|Set) +[A-Za-z0-9_]+/)) { split(substr($0, RSTART, RLENGTH), w, / +/); last = w[2] }
               if (match($0, /\.\.\.+ +[0-9]+ *$/)) { n = substr($0, RSTART); gsub(/[. ]/, "", n); print last, n } }')
    grep -qE '^ *(Sub|Function)' "$examples/$name" && [ "$entries" -eq 0 ] && fail "$name: no contents entries"

    # Every source line in order: the first 24 characters of each, blanks folded.
    tr -s ' \t' ' ' < "$dir/all.txt" | sed 's/^ //' > "$dir/flat.txt"
    tr -d '\r' < "$examples/$name" | iconv -f WINDOWS-1252 -t UTF-8 | tr -s ' \t' ' ' | sed 's/^ //; s/ $//' |
        awk 'length($0) > 0 { print substr($0, 1, 24) }' > "$dir/source.txt"
    awk 'NR == FNR { text = text $0 "\n"; next }
         { at = index(substr(text, pos + 1), $0); if (at == 0) { print "missing or out of order: " $0; bad++ } else pos += at }
         END { exit bad > 0 }' "$dir/flat.txt" "$dir/source.txt" > "$dir/order.txt" ||
        fail "$name: listing text: $(head -n 3 "$dir/order.txt")"
done

# A missing file fails the run, names itself, and the others still print.
"$lmbr" --pdf="$work/pdf2" "$examples/NO SUCH FILE.BAS" "$examples/INVOICE.BAS" >"$work/stdout2" 2>"$work/stderr2"
status=$?
[ "$status" -eq 1 ] || fail "a missing file: exit $status, expected 1"
grep -q "lmbr: $examples/NO SUCH FILE.BAS: No such file or directory" "$work/stderr2" || fail "a missing file: $(cat "$work/stderr2")"
grep -qx "$work/pdf2/INVOICE.BAS.pdf" "$work/stdout2" || fail "a missing file stopped the others"

# Printing to PDF loads no window library.
if LD_DEBUG=libs "$lmbr" --pdf="$work/pdf4" "$examples/INVOICE.BAS" 2>&1 >/dev/null | grep -q 'libQt'; then
    fail "lmbr --pdf loaded Qt: $(LD_DEBUG=libs "$lmbr" --pdf="$work/pdf4" "$examples/INVOICE.BAS" 2>&1 | grep -m3 libQt)"
fi
[ -f "$work/pdf4/INVOICE.BAS.pdf" ] || fail "lmbr --pdf under LD_DEBUG printed nothing"
# The modes without printing load none of the PDF writer's libraries (they come with lmbr_print.so).
for mode in --version --help "--text $examples/INVOICE.BAS"; do
    # shellcheck disable=SC2086  # the mode is split into its words on purpose
    loaded="$(LD_DEBUG=libs "$lmbr" $mode 2>&1 >/dev/null | grep -oE '(libfontconfig|libfreetype|libharfbuzz|lmbr_print)[^ /]*' |
        sort -u | tr '\n' ' ')"
    [ -z "$loaded" ] || fail "lmbr $mode loaded $loaded"
done

# Options alone: nothing printed, status 0; an unknown option prints nothing either.
"$lmbr" --pdf="$work/pdf3" >"$work/stdout3" 2>&1 || fail "options alone: exit $?"
"$lmbr" --pdf="$work/pdf3" -x "$examples/INVOICE.BAS" >"$work/stdout3" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "an unknown option: exit $status, expected 2"
[ ! -e "$work/pdf3" ] || fail "options alone made $(ls "$work/pdf3")"

if [ "$failures" -eq 0 ]; then
    echo "print checks passed"
    exit 0
fi
echo "$failures print checks failed"
exit 1
