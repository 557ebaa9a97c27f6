#!/usr/bin/env bash
# The installed Windows programs and DLLs (the deliverables and the stand-ins) are all there,
# import system DLLs only, and export what their callers look for: vxlumo.dll the host
# interface, CASPRTC.DLL its eight functions under their plain names.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for arch in win64:x86_64 win32:i686; do
    preset=${arch%%:*}
    tool=${arch##*:}-w64-mingw32-objdump
    exports_of() { $tool -p "$1" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/\]/{print $NF} t&&/^$/{t=0}'; }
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
        imports=$($tool -p "$f" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
        for dll in $imports; do
            case "$dll" in
                kernel32.dll|user32.dll|gdi32.dll|shell32.dll|advapi32.dll|ole32.dll|oleaut32.dll|comctl32.dll|comdlg32.dll|ws2_32.dll|msvcrt.dll|api-ms-win-*|vxlumo.dll) ;;
                *) echo "check-exports: $f imports $dll"; status=1 ;;
            esac
        done
    done
    dll=dist/$preset/bin/vxlumo.dll
    [[ -f "$dll" ]] || continue
    if [[ -f scripts/driver-exports.txt ]]; then
        exports=$(exports_of "$dll")
        while read -r name; do
            [[ -z "$name" ]] && continue
            grep -qx "$name" <<<"$exports" || { echo "check-exports: $dll lacks $name"; status=1; }
        done < scripts/driver-exports.txt
    fi
done
[[ $status -eq 0 ]] && echo "check-exports: programs and DLLs import system DLLs only and export their interfaces"
exit $status
