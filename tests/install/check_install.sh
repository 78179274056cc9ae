#!/usr/bin/env bash
# The installed program: cmake --install --strip into a temporary prefix, the
# prefix then moved elsewhere (the program finds its parts relative to
# itself), and the modes run from there. Checks that
#  - the program is in bin, its windowed and printing modules in one private
#    folder under the library folder, the data in share/lumbra, the manual page compressed;
#  - the installed binaries carry no debugging information;
#  - --version names the project's version;
#  - --text gives, byte for byte, what the program of the build tree gives,
#    with no data file beside the installed program;
#  - --pdf loads the installed printing module and writes a PDF that holds the source.
# Usage: check_install.sh CMAKE BUILD_DIR BUILD_LMBR EXAMPLES_DIR VERSION
set -uo pipefail
usage="usage: check_install.sh CMAKE BUILD_DIR BUILD_LMBR EXAMPLES_DIR VERSION"
cmake="${1:?$usage}"
build="${2:?$usage}"
built_lmbr="${3:?$usage}"
examples="${4:?$usage}"
version="${5:?$usage}"
examples="$(cd "$examples" && pwd)"
built_lmbr="$(realpath "$built_lmbr")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

if ! "$cmake" --install "$build" --prefix "$work/staged" --strip >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL cmake --install"
    exit 1
fi
mv "$work/staged" "$work/prefix"
prefix="$work/prefix"
lmbr="$prefix/bin/lmbr"

[ -x "$lmbr" ] || fail "bin/lmbr is not installed"
module=""
print_module=""
for m in "$prefix"/lib*/lumbra/lmbr_gui.so "$prefix"/lib*/*/lumbra/lmbr_gui.so; do [ -f "$m" ] && module="$m"; done
for m in "$prefix"/lib*/lumbra/lmbr_print.so "$prefix"/lib*/*/lumbra/lmbr_print.so; do [ -f "$m" ] && print_module="$m"; done
[ -n "$module" ] || fail "no lmbr_gui.so in a lumbra folder under the library folder"
[ -n "$print_module" ] || fail "no lmbr_print.so in a lumbra folder under the library folder"
[ "$(dirname "$print_module")" = "$(dirname "$module")" ] || fail "lmbr_print.so is not beside lmbr_gui.so"
for name in lmbr_gui.so lmbr_print.so; do
    [ -e "$prefix/bin/$name" ] && fail "$name is installed beside the program"
done
for data in BASICLAN.KEY LMBR.html; do
    [ -f "$prefix/share/lumbra/$data" ] || fail "share/lumbra/$data is not installed"
    [ -e "$prefix/bin/$data" ] && fail "$data is installed beside the program"
done
gzip -t "$prefix/share/man/man1/lmbr.1.gz" 2>/dev/null || fail "share/man/man1/lmbr.1.gz is not a gzip file"
for binary in "$lmbr" "$module" "$print_module"; do
    [ -f "$binary" ] || continue
    sections="$(readelf -S -W "$binary")"
    grep -qE '\.debug_info|\.symtab' <<<"$sections" && fail "$(basename "$binary") is not stripped"
done

# Run from an unrelated folder: nothing may be found through the current one.
cd "$work" || exit 1

out="$("$lmbr" --version 2>&1)"
[ "$out" = "lmbr (Lumbra for Visual Basic) $version" ] || fail "--version says '$out', expected version $version"

for file in "$examples"/LEDGER.MAK "$examples"/*.BAS "$examples"/*.CLS; do
    name="$(basename "$file")"
    "$lmbr" --text "$file" >"$work/installed.txt" 2>"$work/stderr"
    status=$?
    [ "$status" -eq 0 ] || fail "--text $name exited $status: $(cat "$work/stderr")"
    "$built_lmbr" --text "$file" >"$work/built.txt" 2>/dev/null
    cmp -s "$work/installed.txt" "$work/built.txt" || fail "--text $name differs from the build tree's program"
    [ -s "$work/installed.txt" ] || fail "--text $name wrote nothing"
done

"$lmbr" --pdf="$work/pdf" "$examples/LEDGER.BAS" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 0 ] || fail "--pdf exited $status: $(cat "$work/stderr")"
pdf="$work/pdf/LEDGER.BAS.pdf"
grep -qx "$pdf" "$work/stdout" || fail "--pdf did not name $pdf: $(cat "$work/stdout")"
[ "$(head -c 4 "$pdf" 2>/dev/null)" = "%PDF" ] || fail "--pdf wrote no PDF"
if command -v pdftotext >/dev/null; then
    # The start of a line of the module (the listing may wrap the rest).
    line="$(grep -m1 '^Function' "$examples/LEDGER.BAS" | cut -c1-40)"
    pdftotext "$pdf" - 2>/dev/null | grep -qF "$line" || fail "the PDF does not hold '$line'"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "installed tree: all checks passed"
