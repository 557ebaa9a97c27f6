#!/usr/bin/env bash
# The Windows SDK as a driver writer gets it: unpacked into an empty folder, it holds what the
# package promises, and its examples/ project builds against it alone with the mingw-w64
# toolchain; the example driver DLL exports the host interface (as check-exports.sh checks the
# library's), and under wine the exchange example runs, the SDK's own skxhost.exe (of the SDK's
# architecture) loads the example driver, and the project's test (ctest) checks it against every
# rule of the host interface with "skxhost.exe sprawdz".
#   sdk-test.sh ZIP ARCH TOOLCHAIN SKXHOST DOCS [EMULATOR]
# ARCH is win64 or win32; DOCS the folder scripts/docs.sh wrote, whose html/ the SDK must carry
# when it exists. Exit 77 (skipped) when the SDK is not packed yet or, after the build and the
# export check, when there is no emulator to run the programs.
set -uo pipefail
zip=$(realpath -m "$1")
arch=$2
toolchain=$(realpath -m "$3")
skxhost=$(realpath -m "$4")
docs=$(realpath -m "$5")
emulator=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
[[ -f "$zip" ]] || { echo "sdk-test: $zip is not packed yet (cpack in the build folder)"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "sdk-test: $*"; exit 1; }

sdk=$tmp/sdk
mkdir "$sdk"
(cd "$sdk" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"

for f in bin/vxlumo.dll lib/libvxlumo.dll.a lib/cmake/vxlumo/vxlumoConfig.cmake \
    lib/cmake/vxlumo/vxlumoConfigVersion.cmake include/vxlumo/driver/SKXDLL.h \
    include/vxlumo/exchange/KSExpBuf.h examples/CMakeLists.txt examples/example_driver.cpp \
    bin/vxlumo-tool.exe bin/skxhost.exe README-SDK.txt; do
    [[ -f "$sdk/$f" ]] || fail "the SDK lacks $f"
done
if [[ -f "$docs/html/index.html" ]]; then
    [[ -f "$sdk/doc/html/index.html" ]] || fail "the SDK lacks the reference doc/html/index.html"
fi
# The shop's files and the stand-ins stay out of it.
for f in pondero.exe PCas.exe scalesim.exe vxlumo.dll.debug README-Windows.txt; do
    [[ -z "$(find "$sdk" -name "$f")" ]] || fail "the SDK carries $f"
done

# The build sees the unpacked SDK and the toolchain only: no source folder, no build folder.
cmake -S "$sdk/examples" -B "$tmp/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log"; fail "the examples do not configure"; }
found=$(sed -n 's/^vxlumo_DIR:PATH=//p' "$tmp/build/CMakeCache.txt")
[[ "$found" == "$sdk/lib/cmake/vxlumo" ]] || fail "the examples found vxlumo in $found, not in the SDK"
cmake --build "$tmp/build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "the examples do not build"; }
driver=$tmp/build/example_driver.dll
bash "$root_dir/scripts/check-exports.sh" --driver "$arch" "$driver" || fail "the example driver's exports"
# Both are built on the SDK's DLL, not on a copy of the library inside them.
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$tmp/build/CMakeCache.txt")
for f in "$driver" "$tmp/build/exchange_example.exe"; do
    grep -qi "DLL Name: vxlumo.dll" <<<"$("$objdump" -p "$f")" || fail "$(basename "$f") does not import vxlumo.dll"
done
# The host of the SDK's own architecture: a 32-bit driver needs the 32-bit host.
case "$arch" in
win64) want='file format pei-x86-64' ;;
*) want='file format pei-i386' ;;
esac
grep -q "$want" <<<"$("$objdump" -f "$sdk/bin/skxhost.exe")" || fail "the SDK's skxhost.exe is not $arch"

if [[ -z "$emulator" ]]; then
    echo "sdk-test: built and checked; no emulator to run the $arch programs"
    exit 77
fi
mkdir "$tmp/run"
(cd "$tmp/build" && $emulator ./exchange_example.exe 'Z:'"${tmp//\//\\}"'\run') >"$tmp/example.out" 2>&1 ||
    { cat "$tmp/example.out"; fail "exchange_example failed"; }
[[ -s "$tmp/run/wynik.exp" && -s "$tmp/run/sprzedaz.txt" ]] || { cat "$tmp/example.out"; fail "exchange_example wrote no files"; }
# The SDK's host: Windows looks for the DLLs a library needs (vxlumo.dll) in the folder of the
# program that loads it, here the SDK's bin.
bash "$here/example-driver.sh" "$sdk/bin/skxhost.exe" "$driver" "$emulator" ||
    fail "the example driver under the host"
# The project's own test: skxhost.exe sprawdz on the driver it built, every rule OK.
ctest --test-dir "$tmp/build" --output-on-failure >"$tmp/ctest.log" 2>&1 ||
    { cat "$tmp/ctest.log"; fail "the example project's test (skxhost.exe sprawdz) failed"; }
grep -q "sprawdz_example_driver .*Passed" "$tmp/ctest.log" || { cat "$tmp/ctest.log"; fail "the example project has no sprawdz test"; }
echo "sdk-test: $(basename "$zip") builds its examples alone; they run"
