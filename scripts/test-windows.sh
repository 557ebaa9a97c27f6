#!/usr/bin/env bash
# The Windows tests of one installed build (win64, the default, or win32): wine as a Polish
# Windows (code pages 1250 and 852) with a persistent wineserver, on the X display this is
# started with (xvfb-run in test.sh): the unit tests, pondero's window tests, both end-to-end
# flows and the installer test.
#   test-windows.sh [win64|win32]
# The win32 tests need wine's 32-bit half; where it cannot run, they are reported NOT RUN (exit
# 0, or 1 with VX_REQUIRE_WIN32=1).
set -euo pipefail
cd "$(dirname "$0")/.."
export VX_ROOT=$PWD
export VX_WINE_ARCH=${1:-win64}
if [[ $VX_WINE_ARCH == win32 ]] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "=== win32 tests NOT RUN: wine's 32-bit loader /usr/lib/wine/wine does not start here; it" \
        "needs wine32:i386 (scripts/setup.sh) and a kernel that runs 32-bit programs (not booted" \
        "with ia32_emulation=off)"
    [[ ${VX_REQUIRE_WIN32:-0} == 1 ]] && exit 1
    exit 0
fi
source scripts/wine-env.sh
trap vx_wine_stop EXIT
start=$(date +%s)
ctest --preset "$VX_WINE_ARCH" -j "$(nproc)" --timeout 600
echo "=== $VX_WINE_ARCH tests under wine in $(( $(date +%s) - start )) s"
