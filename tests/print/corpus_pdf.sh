#!/usr/bin/env bash
# The PDF printer on every file of ../shared/corpus (lmbr --pdf, one run per
# file, projects with their members). Every PDF made must
#  - pass qpdf --check;
#  - embed every font as a subset with a ToUnicode map (pdffonts: yes yes yes);
#  - carry page labels that match the page numbers printed in the headings
#    ("Page iv" on a page labelled iv), contents pages first;
#  - have one outline entry for the document.
# Usage: corpus_pdf.sh LMBR CORPUS_DIR. Exit 77 (skipped) without the corpus,
# a failure under CI=true.
set -uo pipefail
lmbr="${1:?usage: corpus_pdf.sh LMBR CORPUS_DIR}"
corpus="${2:?usage: corpus_pdf.sh LMBR CORPUS_DIR}"
if [ ! -d "$corpus" ]; then
    echo "corpus not found at $corpus"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
for tool in qpdf pdffonts pdftotext; do
    command -v "$tool" >/dev/null || { echo "$tool missing (scripts/setup.sh installs it)"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"

failures=0 pdfs=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The label of every page, one a line ("i", "ii", "1", ...): qpdf gives each
# page its label's style and number.
labels() {
    qpdf --json=2 --json-key=pages "$1" | awk '
        function roman(v,   r, i, vals, syms) {
            split("1000 900 500 400 100 90 50 40 10 9 5 4 1", vals, " ")
            split("m cm d cd c xc l xl x ix v iv i", syms, " ")
            for (i = 1; i <= 13; i++) while (v + 0 >= vals[i] + 0) { r = r syms[i]; v -= vals[i] }
            return r
        }
        /"\/S":/ { style = ($0 ~ /\/r"/) ? "r" : "D" }
        /"\/St":/ { gsub(/[^0-9]/, ""); number = $0 }
        /"pageposfrom1"/ { print (style == "") ? "-" : (style == "r") ? roman(number) : number; style = "" }'
}

while IFS= read -r -d '' file; do
    key="$(echo "${file#$corpus/}" | tr '/ ' '__')"
    out="$work/$key"
    "$lmbr" --pdf="$out" "$file" > /dev/null 2>&1
    for pdf in "$out"/*.pdf; do
        [ -e "$pdf" ] || continue
        pdfs=$((pdfs + 1))
        name="${file#$corpus/}: $(basename "$pdf")"
        qpdf --check "$pdf" > /dev/null 2>&1 || fail "$name: qpdf --check"
        pdffonts "$pdf" | tail -n +3 | grep -v -E 'yes +yes +yes' | grep -q . && fail "$name: a font not embedded as a subset with ToUnicode"
        labels "$pdf" > "$work/labels"
        pdftotext -layout "$pdf" - | awk 'BEGIN { RS = "\f" } NF > 0 { if (match($0, /Page ?[0-9ivxlcdm]+/)) { t = substr($0, RSTART + 4, RLENGTH - 4); gsub(/ /, "", t); print t } else print "-" }' > "$work/printed"
        cmp -s "$work/labels" "$work/printed" || fail "$name: labels $(tr '\n' ' ' < "$work/labels" | cut -c1-60) but pages $(tr '\n' ' ' < "$work/printed" | cut -c1-60)"
        top="$(qpdf --json=2 --json-key=outlines "$pdf" | grep -c '^      "title"')"
        [ "$top" -eq 1 ] || fail "$name: $top top-level outline entries"
    done
done < <(find "$corpus" -type f \( -iname '*.bas' -o -iname '*.cls' -o -iname '*.frm' -o -iname '*.mak' \) -print0 | sort -z)

[ "$pdfs" -gt 0 ] || fail "no PDF made"
if [ "$failures" -eq 0 ]; then
    echo "corpus PDF checks passed on $pdfs PDFs"
    exit 0
fi
echo "$failures corpus PDF checks failed"
exit 1
