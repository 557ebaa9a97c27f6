#!/usr/bin/env bash
# End-to-end: the installed skxhost plays the SKX host for the installed driver library, which
# starts the installed PCas.exe stand-in against scalesim on 127.0.0.1. Folders carry Polish
# letters, as on a shop's machine.
#   e2e-driver.sh PREFIX CASE [WINE_LOADER]
# With wine's loader of the build's architecture the installed Windows programs run under it
# (wine-env.sh sourced before) and get Windows paths. Exit 77 (skipped) when a program of the flow is not installed.
set -uo pipefail
prefix=$1
case_name=$2
windows=${3:-}
if [[ -n "$windows" ]]; then
    lib=$prefix/bin/vxlumo.dll
    exe=.exe
else
    lib=$prefix/lib/libvxlumo.so
    exe=
fi
for f in "$lib" "$prefix/bin/skxhost$exe" "$prefix/bin/PCas.exe" "$prefix/bin/scalesim$exe"; do
    [[ -e "$f" ]] || { echo "e2e-driver: $f is not installed"; exit 77; }
done

# A path as the programs see it: wine's drive Z: is the root folder.
native() { if [[ -n "$windows" ]]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }
# Runs a program; the Windows ones write Windows-1250 to the terminal (skxhost writes UTF-8).
program() {
    if [[ -n "$windows" ]]; then "$windows" "$@"; else "$@"; fi
}
terminal_text() { if [[ -n "$windows" ]]; then iconv -f CP1250 -t UTF-8; else cat; fi; }

tmp=$(mktemp -d)
scalesim_pid=
cleanup() {
    if [[ -n "$scalesim_pid" ]]; then
        [[ -n "${port:-}" && "$port" != 1 ]] && program "$drv/scalesim$exe" send --port "$port" SHUTDOWN >/dev/null 2>&1
        kill "$scalesim_pid" 2>/dev/null
        wait "$scalesim_pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() { echo "e2e-driver $case_name: $*"; echo "--- output:"; cat "$tmp/out" 2>/dev/null; exit 1; }
expect_line() { grep -qxF -- "$1" "$tmp/out" || fail "no line: $1"; }
expect_no_line() { ! grep -qF -- "$1" "$tmp/out" || fail "unexpected: $1"; }

# A driver folder of its own, holding the scale maker's program and the scale simulator.
drv="$tmp/sterownik wagi Łódź"
work="$tmp/wymiana źdźbeł"
mkdir -p "$drv" "$work"
cp "$prefix/bin/PCas.exe" "$prefix/bin/scalesim$exe" "$drv/"

start_scale() {
    program "$drv/scalesim$exe" --port 0 --db "$(native "$tmp/plu.db")" --port-file "$(native "$tmp/port")" \
        >/dev/null 2>"$tmp/scalesim.err" &
    scalesim_pid=$!
    for _ in $(seq 1 600); do [[ -s "$tmp/port" ]] && break; sleep 0.05; done
    [[ -s "$tmp/port" ]] || fail "scalesim did not start: $(cat "$tmp/scalesim.err")"
    port=$(tr -d '\r\n' <"$tmp/port")
}
port=1

write_params() {  # driver folder; the host keeps its parameters in Windows-1250
    iconv -f UTF-8 -t CP1250 >"$tmp/params.txt" <<PARAMS
VxLumoCasScaleType=CL5000
VxLumoMedium=1
VxLumoIPAddress=127.0.0.1
VxLumoIPPort=$port
VxLumoRS232Port=COM1
VxLumoRS232Speed=19200
VxLumoWeighedItems=1
VxLumoPluFrom=0
VxLumoBarcodeMin=1
VxLumoBarcodeMax=999
VxLumoPrefix=29
VxLumoSubgroup=0
VxLumoDriverDir=$(native "$1")
RodzajTransmisji=3
PARAMS
}

write_kasa_exp() {  # the host writes its export file in Windows-1250
    printf '%s\r\n' \
        'PLU;1;11;2000001;Jabłka Ligol;4.99;4.99;4.99;4.99;5;1;T;3;F;F;F;0;;1;DOD' \
        'PLU;2;12;2000002;Żółty ser gouda;32.50;32.50;32.50;32.50;5;1;T;3;F;F;F;0;;1;DOD' \
        'PLU;3;13;2000003;Śliwki węgierki;7.20;7.20;7.20;7.20;5;1;T;3;F;F;F;0;;1;DOD' |
        iconv -f UTF-8 -t CP1250 >"$work/kasa.exp"
}

host() {  # skxhost run with the common arguments and any more; its lines without the CR of Windows
    program "$prefix/bin/skxhost$exe" run --driver "$(native "$lib")" --workdir "$(native "$work")" \
        --params "$(native "$tmp/params.txt")" "$@" >"$tmp/out" 2>&1
    local rc=$?
    sed -i 's/\r$//' "$tmp/out"
    return $rc
}

started='+ 0 | Uruchamianie programu komunikacyjnego | OK'
ended='+ 0 | Zakończono komunikację z wagą | OK'
header='+ 2 | Podczas wykonywania operacji '"'"'eksport'"'"' wystąpił błąd:'

case "$case_name" in
export)
    start_scale
    write_params "$drv"
    write_kasa_exp
    printf '28????\r\n' >"$tmp/list.txt"
    host --list "$(native "$tmp/list.txt")" --scale-no 2 || fail "skxhost returned $?"
    expect_line "$started"
    expect_line "$ended"
    grep -q 'BCD_FORMAT;28WWWW' "$work/scale.cfg" || fail "scale.cfg lacks the barcode format"
    grep -q 'SCALE_NO;2' "$work/scale.cfg" || fail "scale.cfg lacks the scale number"
    db=$work/skxhost-wyniki.txt
    [[ -s "$db" ]] || fail "the host's database holds no result"
    for plu in 1 2 3; do grep -q "^PLU;$plu;" "$db" || fail "the result lacks PLU $plu"; done
    program "$drv/scalesim$exe" dump --port "$port" | terminal_text | tr -d '\r' >"$tmp/plu.txt" ||
        fail "scalesim dump failed"
    grep -q 'Jabłka Ligol' "$tmp/plu.txt" || fail "the scale lacks the apples: $(cat "$tmp/plu.txt")"
    grep -q 'Żółty ser gouda' "$tmp/plu.txt" || fail "the scale lacks the cheese"
    grep -q 'Śliwki węgierki' "$tmp/plu.txt" || fail "the scale lacks the plums"
    ;;
scale-down)
    start_scale
    program "$drv/scalesim$exe" send --port "$port" SHUTDOWN >/dev/null 2>&1
    wait "$scalesim_pid" 2>/dev/null
    scalesim_pid=
    write_params "$drv"
    write_kasa_exp
    host || fail "skxhost returned $?"
    expect_line "$started"
    expect_line "$ended"
    iconv -f CP1250 -t UTF-8 "$work/PCas.log" | grep -q "Brak połączenia z wagą 127.0.0.1:$port" ||
        fail "PCas.log lacks the unreachable scale: $(cat "$work/PCas.log" 2>&1)"
    ! grep -q '^PLU;' "$work/skxhost-wyniki.txt" 2>/dev/null || fail "goods reported sent to a scale that is down"
    ;;
compare)
    # A full export fills the scale; the next, changed list is compared with what the scale holds.
    start_scale
    write_params "$drv"
    write_kasa_exp
    host || fail "the first export: skxhost returned $?"
    sed -i 's/^RodzajTransmisji=3$/RodzajTransmisji=0/' "$tmp/params.txt"
    rm -f "$work/skxhost-wyniki.txt"
    printf '%s\r\n' \
        'PLU;1;21;2000001;Jabłka Ligol;5.49;5.49;5.49;5.49;5;1;T;3;F;F;F;0;;1;CEN' \
        'PLU;3;23;2000003;Śliwki węgierki;7.20;7.20;7.20;7.20;5;1;T;3;F;F;F;0;;1;AKT' \
        'PLU;4;24;2000004;Gruszki konferencja;6.10;6.10;6.10;6.10;5;1;T;3;F;F;F;0;;1;DOD' \
        'PLU;5;25;2000005;Wycofane;1.00;1.00;1.00;1.00;5;1;T;3;F;F;F;0;;1;USU' |
        iconv -f UTF-8 -t CP1250 >"$work/kasa.exp"
    host || fail "the compared export: skxhost returned $?"
    expect_line "$ended"
    grep -q 'EXPORT_KIND;ACTUAL' "$work/scale.cfg" || fail "scale.cfg does not ask for a compared export"
    program "$drv/scalesim$exe" dump --port "$port" | terminal_text | tr -d '\r' >"$tmp/plu.txt" ||
        fail "scalesim dump failed"
    grep -q 'Gruszki konferencja' "$tmp/plu.txt" || fail "the new goods was not added: $(cat "$tmp/plu.txt")"
    ! grep -q 'Żółty ser gouda' "$tmp/plu.txt" || fail "the goods the host no longer lists is still on the scale"
    grep -q 'Jabłka Ligol' "$tmp/plu.txt" || fail "the updated goods is gone"
    grep -q '549' "$tmp/plu.txt" || fail "the new price did not reach the scale: $(cat "$tmp/plu.txt")"
    db=$work/skxhost-wyniki.txt
    for plu in 1 3 4; do grep -q "^PLU;$plu;" "$db" || fail "the result lacks PLU $plu: $(cat "$db")"; done
    # Goods 2 was deleted as the scale's own goods, goods 5 was never on the scale: neither is reported.
    ! grep -q '^PLU;[25];' "$db" || fail "the result reports goods that did not reach the scale: $(cat "$db")"
    ;;
pcas-missing)
    mkdir -p "$tmp/pusty"
    write_params "$tmp/pusty"
    write_kasa_exp
    host || fail "skxhost returned $?"
    expect_line "$header"
    expect_line "+ 2 | Brak sterownika: $(native "$tmp/pusty/PCas.exe")"
    [[ ! -e "$work/scale.cfg" ]] || fail "scale.cfg was written"
    ;;
workdir-not-writable)
    write_params "$drv"
    : >"$tmp/plik"
    program "$prefix/bin/skxhost$exe" run --driver "$(native "$lib")" --workdir "$(native "$tmp/plik/wymiana")" \
        --params "$(native "$tmp/params.txt")" >"$tmp/out" 2>&1 || fail "skxhost returned $?"
    sed -i 's/\r$//' "$tmp/out"
    expect_line "$header"
    expect_no_line "Uruchamianie"
    ;;
refused)
    start_scale
    write_params "$drv"
    write_kasa_exp
    host --refuse-result || fail "skxhost returned $?"
    expect_line "$started"
    expect_line "$ended"
    expect_line "$header"
    expect_line '+ 2 | Błąd zapisu wyniku eksportu do bazy danych'
    [[ ! -e "$work/skxhost-wyniki.txt" ]] || fail "the refused result was stored"
    ;;
session)
    write_params "$drv"
    host --session 3 --text 'inna sesja'
    rc=$?
    [[ $rc -eq 1 ]] || fail "session type 3 returned $rc, not 1"
    expect_line "+ 0 | Oczekiwanie na zamknięcie sesji 'inna sesja'"
    expect_no_line "Uruchamianie"
    ;;
unsupported)
    write_params "$drv"
    for row in "-3:import sprzedaży" "-4:import paragonu" "-7:nasłuch" "7:operacja [7]"; do
        host --op "${row%%:*}" || fail "operation ${row%%:*} returned $?"
        expect_line "+ 2 | Podczas wykonywania operacji '${row#*:}' wystąpił błąd:"
        expect_line "+ 2 | Urządzenie nie obsługuje zleconego typu operacji"
    done
    host --op -1 || fail "operation -1 returned $?"
    expect_line "+ 2 | Ten sterownik nie obsługuje testu połączenia"
    [[ ! -e "$work/scale.cfg" ]] || fail "the connection test wrote scale.cfg"
    host --op -8 || fail "operation -8 returned $?"
    [[ $(grep -c '^[+~]' "$tmp/out") -eq 0 ]] || fail "operation -8 sent status lines"
    ;;
long-run)
    # 10,000 operations in one host process: one export in ten (every parameter, the host list,
    # the environment and status lines; PCas.exe is no program here, so it ends at once; exports
    # write files and cost most of the run), between them the connection test, an unsupported
    # code and the keep-alive code. Every callback must hand back
    # the host's context value and the action's id, and every round must end as the first: a
    # calling-convention mismatch on either side corrupts the stack within a few calls.
    mkdir -p "$tmp/atrapa"
    printf 'to nie jest program\r\n' >"$tmp/atrapa/PCas.exe"
    write_params "$tmp/atrapa"
    write_kasa_exp
    printf '28????\r\n' >"$tmp/list.txt"
    host --list "$(native "$tmp/list.txt")" --repeat 10000 --op -2,-1,7,-8,-1,7,-8,-1,7,-8 || fail "skxhost returned $?"
    expect_line "skxhost: 10000 operacji, 0 błędnych wywołań zwrotnych, 0 operacji innych niż pierwsze"
    expect_line "$header"
    expect_line "+ 2 | Ten sterownik nie obsługuje testu połączenia"
    expect_line "+ 2 | Urządzenie nie obsługuje zleconego typu operacji"
    grep -q 'BCD_FORMAT;28WWWW' "$work/scale.cfg" || fail "scale.cfg lacks the barcode format"
    ;;
*)
    echo "e2e-driver: unknown case $case_name"
    exit 2
    ;;
esac
echo "e2e-driver $case_name: ok"
