#!/usr/bin/env bash
# Regenerates reference/<case>.txt from the current lmbr --text output.
# Review every change with git diff before committing: a reference that was
# regenerated from a faulty program checks nothing.
# Usage: update-references.sh LMBR [CASE...]   (CASE: an input file name)
set -euo pipefail
lmbr="${1:?usage: update-references.sh LMBR [CASE...]}"
shift
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/input"
if (($#)); then names=("$@"); else names=(*); fi
for name in "${names[@]}"; do
    [ -f "$name" ] || { echo "no such input: $name" >&2; exit 1; }
    stem="${name%.*}"
    "$lmbr" --text "$name" > "$here/reference/$stem.txt" || true
    echo "updated reference/$stem.txt"
done
