#!/usr/bin/env bash
# Installs what the build and the tests need (Debian), then configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libegl-dev libvulkan-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    locales
    clang libclang-rt-14-dev
    fonts-courier-prime fonts-dejavu-core fonts-liberation fonts-urw-base35
    fonts-droid-fallback
    xvfb xauth poppler-utils
    libfontconfig-dev libfreetype-dev libharfbuzz-dev zlib1g-dev qpdf
    libcups2-dev cups cups-client printer-driver-cups-pdf
    desktop-file-utils appstream man-db shared-mime-info libglib2.0-bin libxml2-utils
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="${1:-build}"
shift || true
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$(nproc)"
