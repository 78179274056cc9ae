#!/usr/bin/env bash
# Sets everything up, builds, and shows the sample files re-indented.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
# The project lists the Visual Basic 3 module and form; the other two are Visual Basic 4 files.
./build/src/lmbr --text examples/LEDGER.MAK examples/INVOICE.BAS examples/ACCOUNT.CLS
