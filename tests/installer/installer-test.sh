#!/usr/bin/env bash
# The build's installer (win64 or win32) over the life of a shop's installation, silently under
# wine (wine-env.sh sourced before, an X display for pondero's window):
#   1. an installation of the first layout (today's shops: the 1.0.0 installer, rebuilt from its
#      kept script with this build's programs) into two folders with Polish letters;
#   2. the shop's own files beside ours;
#   3. this installer run as an update with no folders: it takes the folders in use, replaces our
#      programs there, moves what an administrator runs under Program Files, keeps the shop's
#      files and leaves one uninstall entry with the new version;
#      the same update run by hand, every page accepted with Enter (xdotool on the X display);
#   4. one send through the installed pondero.exe and the installation check from its shortcut's
#      place (only OK lines);
#   5. an installed version newer than the installer: it stops, changing nothing, unless told
#      /STARSZA;
#   6. the uninstaller as "Programy i funkcje" registers it: our files and the entry go, the shop's
#      files stay.
#   installer-test.sh INSTALLER PREFIX WINE_LOADER ARCH FIRST_LAYOUT_SCRIPT README
# Exit 77 (skipped) when the installer or the stand-ins are not there yet.
set -uo pipefail
installer=$1
bin=$2/bin
wine=$3 # the loader of the build's architecture
arch=$4
first_layout_script=$5
readme=$6
for f in "$installer" "$bin/CAScale.exe" "$bin/CASPRTC.DLL" "$bin/scalesim.exe" "$bin/PCas.exe" \
    "$bin/pondero.exe" "$bin/vxlumo.dll" "$bin/vxlumo-tool.exe" "$readme"; do
    [[ -e "$f" ]] || { echo "installer-test: $f is not there"; exit 77; }
done
for tool in makensis xdotool; do
    command -v $tool >/dev/null || { echo "installer-test: $tool is not there"; exit 77; }
done

version=$(basename "$installer" .exe | sed -n 's/^vxlumo-\(.*\)-win[0-9]*$/\1/p')
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
key="$uninstall\\vxlumo-$arch"
first_key="$uninstall\\vxlumo-1.0.0-$arch"
if [[ $arch == win64 ]]; then
    progdir="$WINEPREFIX/drive_c/Program Files/vxlumo"
    target=amd64-unicode root='$PROGRAMFILES64'
else
    progdir="$WINEPREFIX/drive_c/Program Files (x86)/vxlumo"
    target=x86-unicode root='$PROGRAMFILES'
fi
startmenu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/vxlumo"

tmp=$(mktemp -d)
scalesim_pid=
cleanup() {
    if [[ -n "$scalesim_pid" ]]; then
        kill "$scalesim_pid" 2>/dev/null
        wait "$scalesim_pid" 2>/dev/null
    fi
    # Whatever a failed run left in the shared prefix must not steer the next one.
    $wine reg delete "$key" /f >/dev/null 2>&1
    $wine reg delete "$first_key" /f >/dev/null 2>&1
    rm -rf "$tmp" "$progdir" "$startmenu"
}
trap cleanup EXIT
fail() { echo "installer-test: $*"; exit 1; }
native() { printf 'Z:%s' "${1//\//\\}"; }
# A value of the uninstall entry, or nothing.
# (reg writes in the OEM code page of a Polish Windows, 852.)
value() { $wine reg query "$1" /v "$2" 2>/dev/null | iconv -f CP852 -t UTF-8 | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z]* *//p"; }
# The uninstall entries of ours in this architecture's view.
entries() { $wine reg query "$uninstall" 2>/dev/null | tr -d '\r' | grep -ci '\\vxlumo-.*'"$arch"'$'; }
# Runs an installer through cmd, as a shop's command line does (NSIS takes /D= only unquoted and
# last); its exit code.
install() {
    local exe=$1
    shift
    cp "$exe" "$tmp/setup.exe"
    (cd "$tmp" && $wine cmd /c "setup.exe $*")
    local code=$?
    rm -f "$tmp/setup.exe"
    return $code
}
cleanup_start() { $wine reg delete "$key" /f >/dev/null 2>&1; $wine reg delete "$first_key" /f >/dev/null 2>&1; rm -rf "$progdir" "$startmenu"; }
cleanup_start

app="$tmp/Subiekt GT waga Łódź"
drivers="$tmp/SKX_sterowniki_źródło" # the option's value is taken up to the next space
current="$tmp/bieżący"
mkdir -p "$current"

# 1. The first layout's installer, its programs marked so that their replacement shows.
stage="$tmp/stage"
mkdir -p "$stage/pondero/bin" "$stage/driver/bin" "$stage/tool/bin" "$stage/docs"
for f in pondero/bin/pondero.exe driver/bin/vxlumo.dll tool/bin/vxlumo-tool.exe; do
    { cat "$bin/$(basename "$f")"; printf 'vxlumo 1.0.0'; } >"$stage/$f"
done
cp "$readme" "$stage/docs/README-Windows.txt"
sed -e "s|@CPACK_VX_NSIS_TARGET@|$target|" -e "s|@CPACK_TEMPORARY_DIRECTORY@|$stage|" \
    -e "s|@CPACK_PACKAGE_FILE_NAME@|vxlumo-1.0.0-$arch|" -e "s|@CPACK_NSIS_PACKAGE_NAME@|vxlumo 1.0.0 ($arch)|" \
    -e "s|@CPACK_TOPLEVEL_DIRECTORY@/@CPACK_OUTPUT_FILE_NAME@|$tmp/first-layout.exe|" \
    -e "s|@CPACK_NSIS_INSTALL_ROOT@|$root|" -e "s|@CPACK_PACKAGE_INSTALL_DIRECTORY@|vxlumo|" \
    -e "s|@CPACK_NSIS_DISPLAY_NAME@|vxlumo 1.0.0 - wagi CAS|" -e "s|@CPACK_PACKAGE_VERSION@|1.0.0|" \
    -e "s|@CPACK_PACKAGE_VENDOR@|vxlumo|" "$first_layout_script" >"$tmp/first-layout.nsi"
makensis -V1 "$tmp/first-layout.nsi" >"$tmp/makensis.log" 2>&1 || fail "makensis: $(cat "$tmp/makensis.log")"
install "$tmp/first-layout.exe" "/S /SKX=$(native "$drivers") /D=$(native "$app")" ||
    fail "the first layout's installer returned $?"
for f in pondero.exe Odinstaluj.exe vxlumo-tool.exe README-Windows.txt; do
    [[ -f "$app/$f" ]] || fail "the first layout did not install $f"
done
[[ -n $(value "$first_key" DisplayVersion) ]] || fail "no uninstall entry $first_key"

# 2. The shop's files: the scale maker's programs, Subiekt's files, the sender's, another driver.
cp "$bin/CAScale.exe" "$bin/CASPRTC.DLL" "$app/"
for f in Prog_kom.cfg Raport.xml Plufeed.XML; do printf 'plik sklepu %s\r\n' "$f" >"$app/$f"; done
printf 'inny sterownik' >"$drivers/inny.dll"
(cd "$app" && md5sum CAScale.exe CASPRTC.DLL Prog_kom.cfg Raport.xml Plufeed.XML) >"$tmp/shop.md5"
(cd "$drivers" && md5sum inny.dll) >"$tmp/shop-drivers.md5"
shop_files_kept() {
    (cd "$app" && md5sum --quiet -c "$tmp/shop.md5") && (cd "$drivers" && md5sum --quiet -c "$tmp/shop-drivers.md5")
}

# 3. The update: no folders given.
install "$installer" /S || fail "the update returned $?"
for f in "$app/pondero.exe" "$drivers/vxlumo.dll" "$progdir/vxlumo-tool.exe" "$progdir/Odinstaluj.exe" \
    "$progdir/README-Windows.txt" "$startmenu/Sprawdź instalację wagi.lnk"; do
    [[ -f "$f" ]] || fail "not installed: $f"
    ! grep -q 'vxlumo 1.0.0$' "$f" || fail "not replaced: $f"
done
for f in Odinstaluj.exe vxlumo-tool.exe README-Windows.txt "Sprawdź instalację wagi.lnk"; do
    [[ ! -e "$app/$f" ]] || fail "left in the scale folder, where the shop's users write: $f"
done
[[ ! -e "$progdir/pondero.exe" && ! -e "$progdir/Waga" && ! -e "$progdir/Sterownik SKX" ]] ||
    fail "a second copy under Program Files: $(ls -R "$progdir")"
shop_files_kept || fail "the update changed the shop's files"
[[ $(entries) == 1 ]] || fail "$(entries) uninstall entries: $($wine reg query "$uninstall" | grep -i vxlumo)"
[[ $(value "$key" DisplayVersion) == "$version" ]] || fail "the entry's version: $(value "$key" DisplayVersion)"
[[ $(value "$key" ScaleFolder) == "$(native "$app")" ]] || fail "the entry's scale folder: $(value "$key" ScaleFolder)"
[[ $(value "$key" UninstallString) == *'Program Files'*'\vxlumo\Odinstaluj.exe"' ]] ||
    fail "the registered uninstaller: $(value "$key" UninstallString)"

# The same update run by a person who accepts every page: the folders it proposes are the ones in
# use. Enter is pressed on the installer's window until it ends.
touch -d '2001-01-01' "$app/pondero.exe" "$drivers/vxlumo.dll"
cp "$installer" "$tmp/setup.exe"
(cd "$tmp" && $wine setup.exe) &
setup_pid=$!
window=
for _ in $(seq 1 300); do
    window=$(xdotool search --name '^Instalator vxlumo' 2>/dev/null | head -1)
    [[ -n $window ]] && break
    sleep 0.2
done
[[ -n $window ]] || fail "the installer's window did not appear"
for _ in $(seq 1 60); do
    kill -0 "$setup_pid" 2>/dev/null || break
    xdotool key --window "$window" Return 2>/dev/null
    sleep 1
done
wait "$setup_pid" || fail "the installer run by hand returned $?"
rm -f "$tmp/setup.exe"
[[ $(stat -c %Y "$app/pondero.exe") != $(date -d '2001-01-01' +%s) ]] || fail "by hand: pondero.exe not replaced"
[[ $(stat -c %Y "$drivers/vxlumo.dll") != $(date -d '2001-01-01' +%s) ]] || fail "by hand: vxlumo.dll not replaced"
[[ ! -e "$progdir/pondero.exe" && ! -e "$progdir/Waga" && ! -e "$progdir/Sterownik SKX" ]] ||
    fail "by hand: a second copy under Program Files: $(ls -R "$progdir")"
[[ $(entries) == 1 ]] || fail "by hand: $(entries) uninstall entries"
shop_files_kept || fail "the update by hand changed the shop's files"

# 4. One send, as Subiekt makes it, with the scale maker's stand-ins beside the installed program.
# Subiekt's own files of step 2 stand aside meanwhile: the send and the check use the current folder.
mkdir "$tmp/aside" && mv "$app/Prog_kom.cfg" "$app/Raport.xml" "$tmp/aside/"
$wine "$bin/scalesim.exe" --port 0 --port-file "$(native "$tmp/port")" >/dev/null 2>&1 &
scalesim_pid=$!
for _ in $(seq 1 600); do [[ -s "$tmp/port" ]] && break; sleep 0.05; done
[[ -s "$tmp/port" ]] || fail "scalesim did not start"
port=$(tr -d '\r\n' <"$tmp/port")
printf '<?xml version="1.0" encoding="utf-8" ?>\r\n  <CAS-POLSKA WAGA="Waga 1" MODEL="CL5000" IP="127.0.0.1" PORT="%s" TIMEOUT="2000" RETRY="1"/>\r\n' \
    "$port" >"$current/Prog_kom.cfg"
printf '<?xml version="1.0" encoding="windows-1250"?>\r\n<DANE OPERACJA="PrzesyłanieTowarów">\r\n<TOWAR><KP>7</KP><NA>Ser żółty</NA><CE>4.20</CE></TOWAR>\r\n</DANE>\r\n' |
    iconv -f UTF-8 -t CP1250 >"$current/ster_uni.xml"
cp "$app/Plufeed.XML" "$tmp/shop-plufeed"
(cd "$current" && timeout 120 $wine "$app/pondero.exe") || fail "pondero.exe returned $?"
grep -q '<Typ>OK</Typ>' "$current/Raport.xml" 2>/dev/null || fail "the report: $(cat "$current/Raport.xml" 2>&1)"
$wine "$bin/scalesim.exe" dump --port "$port" | iconv -f CP1250 -t UTF-8 >"$tmp/plu.txt"
grep -q '^7;SER ŻÓŁTY;' "$tmp/plu.txt" || fail "the scale lacks the goods: $(cat "$tmp/plu.txt")"
# The send wrote its own goods file and log: the shop's version of them is what the rest checks.
cp "$tmp/shop-plufeed" "$app/Plufeed.XML"
rm -f "$app/Cascale.log" "$app/Cascale.err"
trap 'mv "$tmp/aside/"* "$app/"; cleanup' EXIT

# The installation check as the shortcut runs it, with Subiekt's folder beside the two the
# installer made and the scale maker's PCas.exe in the driver folder: a healthy installation
# gives OK lines only, the scale answering included, and exit code 0.
cp "$bin/PCas.exe" "$drivers/"
check=$(cd "$current" && $wine "$progdir/vxlumo-tool.exe" sprawdz "$(native "$app")" "$(native "$drivers")" \
    "$(native "$current")" 2>"$tmp/sprawdz.err")
code=$?
# Without folders it looks where the installer recorded them, and in the current folder.
bare=$(cd "$current" && $wine "$progdir/vxlumo-tool.exe" sprawdz --bez-sieci 2>>"$tmp/sprawdz.err")
bare_code=$?
rm -f "$drivers/PCas.exe"
echo "$check"
grep -q "^OK: vxlumo.dll: .*SKX_sterowniki_źródło" <<<"$bare" || fail "sprawdz without folders missed the driver folder: $bare"
grep -q "^OK: pondero.exe: .*Subiekt GT waga Łódź" <<<"$bare" || fail "sprawdz without folders missed the scale folder: $bare"
grep -q "^OK: Prog_kom.cfg (.*bieżący" <<<"$bare" || fail "sprawdz without folders missed the current folder: $bare"
[[ $code == 0 ]] || fail "sprawdz returned $code: $(cat "$tmp/sprawdz.err")"
others=$(grep -v '^OK: ' <<<"${check//$'\r'/}")
[[ -z "$others" ]] || fail "sprawdz printed more than OK lines: $others"
grep -q '^OK: waga pod adresem 127.0.0.1:'"$port"' .* odpowiada' <<<"$check" || fail "sprawdz did not reach the scale"
[[ $bare_code != 2 ]] || fail "sprawdz without folders returned $bare_code: $bare"

$wine "$bin/scalesim.exe" send --port "$port" SHUTDOWN >/dev/null 2>&1
wait "$scalesim_pid" 2>/dev/null
scalesim_pid=
mv "$tmp/aside/"* "$app/"
trap cleanup EXIT

# 5. An installed version newer than this installer: refused silently, nothing changed; installed
# all the same when told so.
$wine reg add "$key" /v DisplayVersion /d 99.0.0 /f >/dev/null 2>&1 || fail "cannot set the version"
md5sum "$app/pondero.exe" "$drivers/vxlumo.dll" >"$tmp/ours.md5"
touch -d '2001-01-01' "$app/pondero.exe"
install "$installer" /S && fail "an older installer than the installed version went on"
[[ $(value "$key" DisplayVersion) == 99.0.0 ]] || fail "the refused installer changed the entry"
[[ $(stat -c %Y "$app/pondero.exe") == $(date -d '2001-01-01' +%s) ]] || fail "the refused installer replaced pondero.exe"
install "$installer" /S /STARSZA || fail "the installer told /STARSZA returned $?"
[[ $(value "$key" DisplayVersion) == "$version" ]] || fail "/STARSZA: the entry's version $(value "$key" DisplayVersion)"
[[ $(stat -c %Y "$app/pondero.exe") != $(date -d '2001-01-01' +%s) ]] || fail "/STARSZA: pondero.exe not replaced"
[[ $(entries) == 1 ]] || fail "$(entries) uninstall entries after installing again"

# 6. The uninstaller as registered. It runs from a copy in the temporary folder, so its end is
# awaited by its effect.
quiet=$(value "$key" QuietUninstallString)
uninstaller=$(sed -n 's/^"\([^"]*\)" \/S$/\1/p' <<<"$quiet")
[[ -n $uninstaller ]] || fail "the registered quiet uninstall command: $quiet"
(cd "$tmp" && $wine "$uninstaller" /S) || fail "the uninstaller returned $?"
for _ in $(seq 1 240); do [[ -e "$progdir" || -e "$app/pondero.exe" || -e "$drivers/vxlumo.dll" ]] || break; sleep 0.25; done
[[ ! -e "$app/pondero.exe" && ! -e "$drivers/vxlumo.dll" ]] || fail "our programs are left"
[[ ! -e "$progdir" ]] || fail "left behind: $(find "$progdir")"
[[ ! -e "$startmenu" ]] || fail "left behind: $(find "$startmenu")"
shop_files_kept || fail "the uninstaller changed the shop's files"
for _ in $(seq 1 40); do $wine reg query "$key" >/dev/null 2>&1 || break; sleep 0.25; done
! $wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry $key is left"
echo "installer-test: ok"
