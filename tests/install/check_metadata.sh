#!/usr/bin/env bash
# What the installed tree tells the desktop, checked with the tools a
# distribution checks it with:
#  - the desktop entry with desktop-file-validate, the AppStream metadata with
#    appstreamcli validate --strict, the icon as well-formed SVG;
#  - the manual page renders without a groff warning and names every option
#    that lmbr --help names;
#  - a MIME database of shared-mime-info's types and ours gives Visual Basic
#    files our types and leaves LaTeX classes and makefiles theirs, and the
#    desktop entry opens every type we declare.
# A missing tool skips the test (exit 77), and fails it under CI=true.
# Usage: check_metadata.sh CMAKE BUILD_DIR
set -uo pipefail
cmake="${1:?usage: check_metadata.sh CMAKE BUILD_DIR}"
build="${2:?usage: check_metadata.sh CMAKE BUILD_DIR}"

missing=()
for tool in desktop-file-validate appstreamcli man groff xmllint update-mime-database gio; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "SKIP: not installed: ${missing[*]} (scripts/setup.sh installs them)"
    [ "${CI:-}" = "true" ] && exit 1
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

if ! "$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL cmake --install"
    exit 1
fi
share="$work/prefix/share"
desktop=("$share"/applications/*.desktop)
metainfo=("$share"/metainfo/*.metainfo.xml)
icons=("$share"/icons/hicolor/scalable/apps/*.svg)
mime=("$share"/mime/packages/*.xml)
for f in "${desktop[0]}" "${metainfo[0]}" "${icons[0]}" "${mime[0]}"; do
    [ -f "$f" ] || fail "not installed: $f"
done

# Validators: any message at all is a finding.
report="$(desktop-file-validate "${desktop[@]}" 2>&1)" && [ -z "$report" ] || fail "desktop-file-validate: $report"
report="$(appstreamcli validate --no-net --strict "${metainfo[@]}" 2>&1)" || fail "appstreamcli validate: $report"
report="$(xmllint --noout "${icons[@]}" "${mime[@]}" 2>&1)" || fail "xmllint: $report"
icon_name="$(sed -n 's/^Icon=//p' "${desktop[0]}")"
[ -f "$share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "the desktop entry's icon '$icon_name' is not installed"
grep -q "<launchable type=\"desktop-id\">$(basename "${desktop[0]}")</launchable>" "${metainfo[0]}" \
    || fail "the AppStream metadata does not launch $(basename "${desktop[0]}")"

# The manual page.
page="$share/man/man1/lmbr.1.gz"
rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>"$work/man.err")"
[ -s "$work/man.err" ] && fail "man -l $page: $(cat "$work/man.err")"
[ "$(head -n 1 <<<"$rendered" | awk '{ print $1 }')" = "LMBR(1)" ] || fail "man -l does not show LMBR(1)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS SETTINGS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    grep -qx "$section" <<<"$rendered" || fail "the manual page has no $section section"
done
grep -qF "$share/lumbra/BASICLAN.KEY" <<<"$rendered" || fail "the manual page does not name the installed keyword file"
help="$("$work/prefix/bin/lmbr" --help)"
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "$option" <<<"$rendered" || fail "the manual page does not describe $option"
done

# File types: one database from shared-mime-info's own types and ours.
system_types=/usr/share/mime/packages/freedesktop.org.xml
if [ -f "$system_types" ]; then
    db="$work/mime/share"
    mkdir -p "$db/mime/packages"
    cp "$system_types" "${mime[@]}" "$db/mime/packages/"
    update-mime-database "$db/mime" >/dev/null 2>&1 || fail "update-mime-database refuses our types"
    files="$work/files"
    mkdir -p "$files"
    printf 'Attribute VB_Name = "Ledger"\r\nOption Explicit\r\n' >"$files/LEDGER.BAS"
    printf 'Option Explicit\r\nGlobal Total As Long\r\n' >"$files/GLOBAL.BAS"
    printf 'VERSION 2.00\r\nBegin Form frmMain\r\n' >"$files/MAIN.FRM"
    printf 'VERSION 1.0 CLASS\r\nBEGIN\r\n' >"$files/ACCOUNT.CLS"
    printf '\\NeedsTeXFormat{LaTeX2e}\n\\ProvidesClass{letter}\n' >"$files/letter.cls"
    printf 'LEDGER.FRM\r\nLEDGER.BAS\r\nProjWinSize=152,402,248,215\r\n' >"$files/LEDGER.MAK"
    printf 'Type=Exe\r\nForm=Main.frm\r\n' >"$files/LEDGER.VBP"
    printf 'CC = cc\nall:\n\t$(CC) -o hello hello.c\n' >"$files/build.mak"
    printf 'VERSION 5.00\r\nBegin VB.UserControl ListView\r\n' >"$files/ListView.ctl"
    printf 'VERSION 5.00\r\nBegin VB.PropertyPage PPGeneral\r\n' >"$files/PPGeneral.pag"
    printf 'VBGROUP 5.0\r\nStartupProject=LEDGER.VBP\r\n' >"$files/ALL.VBG"
    expected=(
        "LEDGER.BAS text/x-vb-module"
        "GLOBAL.BAS text/x-vb-module"
        "MAIN.FRM text/x-vb-form"
        "ACCOUNT.CLS text/x-vb-class"
        "letter.cls text/x-tex"
        "LEDGER.MAK text/x-vb-project"
        "LEDGER.VBP text/x-vb-project"
        "build.mak text/x-makefile"
        "ListView.ctl text/x-vb-form"
        "PPGeneral.pag text/x-vb-form"
        "ALL.VBG text/x-vb-project"
    )
    for row in "${expected[@]}"; do
        read -r name type <<<"$row"
        got="$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$db" gio info -a standard::content-type "$files/$name" 2>/dev/null \
            | sed -n 's/^ *standard::content-type: //p')"
        [ "$got" = "$type" ] || fail "$name is $got, expected $type"
    done
fi
declared="$(grep -oE '<mime-type type="[^"]+"' "${mime[@]}" | sed 's/.*type="//; s/"$//' | sort)"
opened="$(sed -n 's/^MimeType=//p' "${desktop[0]}" | tr ';' '\n' | sed '/^$/d' | sort)"
[ "$declared" = "$opened" ] || fail "the desktop entry opens '$(echo $opened)', the types declared are '$(echo $declared)'"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "desktop metadata and manual page: all checks passed"
