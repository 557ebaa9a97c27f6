# Sourced by the scripts that run Windows programs: a private wine prefix and a persistent
# wineserver, so that each test process starts quickly. VX_WINE_ARCH (win64, the default, or
# win32) picks the build whose programs run: VX_WINE is wine's loader of that architecture.
# Both builds share one prefix, a 64-bit Windows with its 32-bit half, as a shop's PC is: there
# the 32-bit installer lands in "Program Files (x86)" and the 32-bit registry view, as it does
# for a shop, one wineserver serves both, and the prefix is made once. It gets its 32-bit half
# only when it is made where 32-bit programs run (an update does not add it later), so it is made
# through scripts/run-i386.sh, whichever build's tests come first.
export WINEPREFIX="${WINEPREFIX:-${VX_ROOT:-$PWD}/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# A Polish Windows: wine takes its ANSI and OEM code pages (1250, 852) from this locale.
export LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8
case "${VX_WINE_ARCH:-win64}" in
win32) export VX_WINE=/usr/lib/wine/wine ;;
*) export VX_WINE=/usr/lib/wine/wine64 ;;
esac
vx_prefix_whole() { [[ -e "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]]; }
# Makes the prefix (wineboot --init) where 32-bit programs run, or, where they cannot, without its
# 32-bit half (the 64-bit tests need none). Nothing else of the prefix may be running meanwhile.
vx_prefix_make() {
    local root=${VX_ROOT:-$PWD}
    bash "$root/scripts/run-i386.sh" bash -c '/usr/lib/wine/wine64 wineboot --init &&
        /usr/lib/wine/wineserver -w' </dev/null >/dev/null 2>&1 ||
        { /usr/lib/wine/wine64 wineboot --init && /usr/lib/wine/wineserver -w; } </dev/null >/dev/null 2>&1 || true
}
if [[ ! -d "$WINEPREFIX/drive_c/windows" ]]; then
    mkdir -p "$WINEPREFIX"
    vx_prefix_make
elif ! vx_prefix_whole && [[ $WINEPREFIX == "${VX_ROOT:-$PWD}/build/wineprefix" ]] &&
    bash "${VX_ROOT:-$PWD}/scripts/run-i386.sh" /usr/lib/wine/wine --version >/dev/null 2>&1; then
    # Made where 32-bit programs could not run: made again, now with its 32-bit half.
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
    vx_prefix_make
fi
# The server first, with nothing of ours as its output: wine's services started later inherit
# the output of whoever started the server, and a test runner would wait for them to close it.
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
# wineboot starts wine's services too: started here they write to nowhere, where started by the
# first test they would hold that test's output open.
/usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
# Stops the wine processes of this prefix (call when done, so nothing holds the output open).
vx_wine_stop() { /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; }
