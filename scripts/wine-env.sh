# Sourced by the scripts that run Windows programs: a private wine prefix and a persistent
# wineserver, so that each test process starts quickly. VX_WINE_ARCH (win64, the default, or
# win32) picks the build whose programs run: VX_WINE is wine's loader of that architecture.
# Both builds share one prefix, a 64-bit Windows with its 32-bit half, as a shop's PC is: there
# the 32-bit installer lands in "Program Files (x86)" and the 32-bit registry view, as it does
# for a shop, and the prefix is made once.
export WINEPREFIX="${WINEPREFIX:-${VX_ROOT:-$PWD}/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# A Polish Windows: wine takes its ANSI and OEM code pages (1250, 852) from this locale.
export LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8
case "${VX_WINE_ARCH:-win64}" in
win32) export VX_WINE=/usr/lib/wine/wine ;;
*) export VX_WINE=/usr/lib/wine/wine64 ;;
esac
# True where wine's 32-bit half runs: wine32:i386 is installed and the kernel runs 32-bit
# programs (a kernel booted with ia32_emulation=off runs none).
vx_wine32_runs() { /usr/lib/wine/wine --version >/dev/null 2>&1; }
mkdir -p "$WINEPREFIX"
# The server first, with nothing of ours as its output: wine's services started later inherit
# the output of whoever started the server, and a test runner would wait for them to close it.
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
# wineboot starts wine's services too, also in a prefix made earlier: started here they write to
# nowhere, where started by the first test they would hold that test's output open. The prefix
# is made by the 64-bit loader, which fills its 32-bit half too where wine's 32-bit half runs; a
# prefix made before that half was installed gets it by an update.
if [[ ! -d "$WINEPREFIX/drive_c/windows" ]]; then
    /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1 || true
elif vx_wine32_runs && [[ ! -e "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]]; then
    /usr/lib/wine/wine64 wineboot --update </dev/null >/dev/null 2>&1 || true
else
    /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
fi
# Stops the wine processes of this prefix (call when done, so nothing holds the output open).
vx_wine_stop() { /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; }
