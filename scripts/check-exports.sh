#!/usr/bin/env bash
# The installed Windows programs and DLLs (the deliverables and the stand-ins) are all there,
# import system DLLs only, and export what their callers look for: vxlumo.dll the host
# interface, CASPRTC.DLL its eight functions under their plain names.
#   check-exports.sh                     the installed trees dist/win64 and dist/win32
#   check-exports.sh --driver ARCH DLL   one driver DLL of a driver writer (ARCH win64 or win32):
#                                        the host interface, imports of system DLLs and vxlumo.dll
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
exports_of() { $tool -p "$1" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/\]/{print $NF} t&&/^$/{t=0}'; }
objdump_of() { case "$1" in win64) echo x86_64-w64-mingw32-objdump ;; *) echo i686-w64-mingw32-objdump ;; esac; }
check_imports() {  # file
    local imports dll
    imports=$($tool -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
    for dll in $imports; do
        case "$dll" in
            kernel32.dll|user32.dll|gdi32.dll|shell32.dll|advapi32.dll|ole32.dll|oleaut32.dll|comctl32.dll|comdlg32.dll|ws2_32.dll|msvcrt.dll|api-ms-win-*|vxlumo.dll) ;;
            *) echo "check-exports: $1 imports $dll"; status=1 ;;
        esac
    done
}
check_driver_exports() {  # dll: every entry point of the host interface, by its plain name
    local exports name
    exports=$(exports_of "$1")
    while read -r name; do
        [[ -z "$name" ]] && continue
        grep -qx "$name" <<<"$exports" || { echo "check-exports: $1 lacks $name"; status=1; }
    done < scripts/driver-exports.txt
}

if [[ "${1:-}" == --driver ]]; then
    tool=$(objdump_of "$2")
    [[ -f "$3" ]] || { echo "check-exports: $3 missing"; exit 1; }
    check_imports "$3"
    check_driver_exports "$3"
    [[ $status -eq 0 ]] && echo "check-exports: $3 imports system DLLs and vxlumo.dll only and exports the host interface"
    exit $status
fi

for preset in win64 win32; do
    tool=$(objdump_of $preset)
    for f in vxlumo.dll pondero.exe skxhost.exe scalesim.exe PCas.exe CAScale.exe CASPRTC.DLL; do
        [[ -f dist/$preset/bin/$f ]] || { echo "check-exports: dist/$preset/bin/$f missing"; status=1; }
    done
    casprtc=dist/$preset/bin/CASPRTC.DLL
    if [[ -f "$casprtc" ]]; then
        got=$(exports_of "$casprtc" | sort | tr '\n' ' ')
        want="AddInterpreter AddProcConnection Connect DeleteConnection Disconnect GetLibraryInfo IsConnect SetCommLibrary "
        [[ "$got" == "$want" ]] || { echo "check-exports: $casprtc exports $got, not $want"; status=1; }
    fi
    for f in dist/$preset/bin/*.dll dist/$preset/bin/*.DLL dist/$preset/bin/*.exe; do
        [[ -e "$f" ]] || continue
        check_imports "$f"
    done
    dll=dist/$preset/bin/vxlumo.dll
    [[ -f "$dll" ]] || continue
    [[ -f scripts/driver-exports.txt ]] && check_driver_exports "$dll"
done
[[ $status -eq 0 ]] && echo "check-exports: programs and DLLs import system DLLs only and export their interfaces"
exit $status
