#!/usr/bin/env bash
# The build's installer (win64 or win32) as a shop runs it, silently under wine (wine-env.sh sourced before, an X
# display for pondero's window): installs pondero.exe and vxlumo.dll into two folders with Polish
# letters, sends goods once through the installed pondero.exe (with the CAScale.exe and
# CASPRTC.DLL stand-ins beside it and scalesim.exe as the scale), checks the installation with the
# installed vxlumo-tool.exe (only OK lines), then uninstalls and checks that
# nothing of the installation is left: neither files, folders nor the uninstall registry key.
#   installer-test.sh INSTALLER PREFIX WINE_LOADER
# Exit 77 (skipped) when the installer or the stand-ins are not there yet.
set -uo pipefail
installer=$1
bin=$2/bin
wine=${3:-/usr/lib/wine/wine64} # the loader of the build's architecture
for f in "$installer" "$bin/CAScale.exe" "$bin/CASPRTC.DLL" "$bin/scalesim.exe" "$bin/PCas.exe"; do
    [[ -e "$f" ]] || { echo "installer-test: $f is not there"; exit 77; }
done

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'$(basename "$installer" .exe)
tmp=$(mktemp -d)
scalesim_pid=
cleanup() {
    if [[ -n "$scalesim_pid" ]]; then
        kill "$scalesim_pid" 2>/dev/null
        wait "$scalesim_pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "installer-test: $*"; exit 1; }
native() { printf 'Z:%s' "${1//\//\\}"; }

app="$tmp/Subiekt GT waga Łódź"
drivers="$tmp/SKX_sterowniki_źródło" # the option's value is taken up to the next space
current="$tmp/bieżący"
mkdir -p "$current"

# NSIS takes /D= only unquoted and last, so the command line goes through cmd as it stands.
cp "$installer" "$tmp/setup.exe"
(cd "$tmp" && $wine cmd /c "setup.exe /S /SKX=$(native "$drivers") /D=$(native "$app")") ||
    fail "the installer returned $?"
for f in "$app/pondero.exe" "$app/README-Windows.txt" "$app/Odinstaluj.exe" "$app/vxlumo-tool.exe" "$drivers/vxlumo.dll"; do
    [[ -f "$f" ]] || fail "not installed: $f"
done
$wine reg query "$key" >/dev/null 2>&1 || fail "no uninstall key $key"
rm "$tmp/setup.exe"

# One send, as Subiekt makes it, with the scale maker's stand-ins beside the installed program.
cp "$bin/CAScale.exe" "$bin/CASPRTC.DLL" "$app/"
$wine "$bin/scalesim.exe" --port 0 --port-file "$(native "$tmp/port")" >/dev/null 2>&1 &
scalesim_pid=$!
for _ in $(seq 1 600); do [[ -s "$tmp/port" ]] && break; sleep 0.05; done
[[ -s "$tmp/port" ]] || fail "scalesim did not start"
port=$(tr -d '\r\n' <"$tmp/port")
printf '<?xml version="1.0" encoding="utf-8" ?>\r\n  <CAS-POLSKA WAGA="Waga 1" MODEL="CL5000" IP="127.0.0.1" PORT="%s" TIMEOUT="2000" RETRY="1"/>\r\n' \
    "$port" >"$current/Prog_kom.cfg"
printf '<?xml version="1.0" encoding="windows-1250"?>\r\n<DANE OPERACJA="PrzesyłanieTowarów">\r\n<TOWAR><KP>7</KP><NA>Ser żółty</NA><CE>4.20</CE></TOWAR>\r\n</DANE>\r\n' |
    iconv -f UTF-8 -t CP1250 >"$current/ster_uni.xml"
(cd "$current" && timeout 120 $wine "$app/pondero.exe") || fail "pondero.exe returned $?"
grep -q '<Typ>OK</Typ>' "$current/Raport.xml" 2>/dev/null || fail "the report: $(cat "$current/Raport.xml" 2>&1)"
$wine "$bin/scalesim.exe" dump --port "$port" | iconv -f CP1250 -t UTF-8 >"$tmp/plu.txt"
grep -q '^7;SER ŻÓŁTY;' "$tmp/plu.txt" || fail "the scale lacks the goods: $(cat "$tmp/plu.txt")"

# The installation check as the shortcut runs it, with Subiekt's folder beside the two the
# installer made and the scale maker's PCas.exe in the driver folder: a healthy installation
# gives OK lines only, the scale answering included, and exit code 0.
shortcut="$app/Sprawdź instalację wagi.lnk"
[[ -f "$shortcut" ]] || fail "no shortcut $shortcut"
[[ -f "$app/vxlumo-tool.exe" ]] || fail "not installed: $app/vxlumo-tool.exe"
cp "$bin/PCas.exe" "$drivers/"
check=$(cd "$current" && $wine "$app/vxlumo-tool.exe" sprawdz "$(native "$app")" "$(native "$drivers")" \
    "$(native "$current")" 2>"$tmp/sprawdz.err")
code=$?
# Without folders it looks where the installer recorded them, and in the current folder.
bare=$(cd "$current" && $wine "$app/vxlumo-tool.exe" sprawdz --bez-sieci 2>>"$tmp/sprawdz.err")
bare_code=$?
rm -f "$drivers/PCas.exe"
echo "$check"
[[ $bare_code == 0 ]] || fail "sprawdz without folders returned $bare_code: $bare"
grep -q "^OK: vxlumo.dll: .*SKX_sterowniki_źródło" <<<"$bare" || fail "sprawdz without folders missed the driver folder: $bare"
grep -q "^OK: Prog_kom.cfg (.*bieżący" <<<"$bare" || fail "sprawdz without folders missed the current folder: $bare"
[[ $code == 0 ]] || fail "sprawdz returned $code: $(cat "$tmp/sprawdz.err")"
others=$(grep -v '^OK: ' <<<"${check//$'\r'/}")
[[ -z "$others" ]] || fail "sprawdz printed more than OK lines: $others"
grep -q '^OK: waga pod adresem 127.0.0.1:'"$port"' .* odpowiada' <<<"$check" || fail "sprawdz did not reach the scale"

$wine "$bin/scalesim.exe" send --port "$port" SHUTDOWN >/dev/null 2>&1
wait "$scalesim_pid" 2>/dev/null
scalesim_pid=

# What the test and the send put there is not the installer's to take back.
rm -f "$app/CAScale.exe" "$app/CASPRTC.DLL" "$app/Plufeed.XML" "$app/Cascale.log" "$app/Cascale.err"

# The uninstaller runs from a copy in the temporary folder, so its end is awaited by its effect.
$wine "$app/Odinstaluj.exe" /S || fail "the uninstaller returned $?"
for _ in $(seq 1 240); do [[ -e "$app" || -e "$drivers" ]] || break; sleep 0.25; done
[[ ! -e "$app" ]] || fail "left behind: $(find "$app")"
[[ ! -e "$drivers" ]] || fail "left behind: $(find "$drivers")"
for _ in $(seq 1 40); do $wine reg query "$key" >/dev/null 2>&1 || break; sleep 0.25; done
! $wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall key $key is left"
echo "installer-test: ok"
