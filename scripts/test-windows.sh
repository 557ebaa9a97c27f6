#!/usr/bin/env bash
# The Windows tests of the installed win64 build: wine as a Polish Windows (code pages 1250 and
# 852) with a persistent wineserver, on the X display this is started with (xvfb-run in test.sh):
# the unit tests, pondero's window test, both end-to-end flows and the installer test.
set -euo pipefail
cd "$(dirname "$0")/.."
export VX_ROOT=$PWD
source scripts/wine-env.sh
trap vx_wine_stop EXIT
start=$(date +%s)
ctest --preset win64 -j "$(nproc)" --timeout 600
echo "=== win64 tests under wine in $(( $(date +%s) - start )) s"
