#!/usr/bin/env bash
# Sets everything up, builds, and shows the sample files re-indented.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
./build/src/lmbr --text examples/*
