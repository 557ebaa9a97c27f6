#!/usr/bin/env bash
# The Windows tests of one installed build (win64, the default, or win32): wine as a Polish
# Windows (code pages 1250 and 852) with a persistent wineserver, on the X display this is
# started with (xvfb-run in test.sh): the unit tests, pondero's window tests, both end-to-end
# flows and the installer test.
#   test-windows.sh [win64|win32]
# The win32 tests run through scripts/run-i386.sh: directly where the kernel runs 32-bit programs,
# under the emulator qemu-i386 where it does not. Where wine's 32-bit half cannot run, they are
# reported NOT RUN (exit 0, or 1 with VX_REQUIRE_WIN32=1).
set -euo pipefail
cd "$(dirname "$0")/.."
export VX_ROOT=$PWD
export VX_WINE_ARCH=${1:-win64}
if [[ $VX_WINE_ARCH == win32 && ${VX_I386_READY:-0} != 1 ]]; then
    if bash scripts/run-i386.sh true; then exec bash scripts/run-i386.sh bash "$0" "$@"; fi
fi
if [[ $VX_WINE_ARCH == win32 ]] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "=== win32 tests NOT RUN: wine's 32-bit loader /usr/lib/wine/wine does not start here; it" \
        "needs wine32:i386 and, where the kernel runs no 32-bit programs, qemu-user 10 from" \
        "bookworm-backports (scripts/setup.sh) and user namespaces (scripts/run-i386.sh)"
    [[ ${VX_REQUIRE_WIN32:-0} == 1 ]] && exit 1
    exit 0
fi
[[ $VX_WINE_ARCH == win32 ]] && echo "=== win32 programs run through: ${VX_I386_VIA:-kernel}"
source scripts/wine-env.sh
trap vx_wine_stop EXIT
start=$(date +%s)
ctest --preset "$VX_WINE_ARCH" -j "$(nproc)" --timeout 600
echo "=== $VX_WINE_ARCH tests under wine in $(( $(date +%s) - start )) s"
