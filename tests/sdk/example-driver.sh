#!/usr/bin/env bash
# The example driver library loaded by skxhost, the host's stand-in: it describes itself, exports
# the goods of a kasa.exp to its device file and hands the export result to the host, and reports
# a missing kasa.exp as an error line with result 0.
#   example-driver.sh SKXHOST DRIVER [EMULATOR]
# With an emulator (wine, wine-env.sh sourced before) the programs get Windows paths.
set -uo pipefail
skxhost=$1
driver=$2
emulator=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "example-driver: $*"; echo "--- output:"; cat "$tmp/out" 2>/dev/null; exit 1; }
native() { if [[ -n "$emulator" ]]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }
host() { $emulator "$skxhost" "$@" >"$tmp/out" 2>&1; }
expect_line() { grep -qxF -- "$1" <(tr -d '\r' <"$tmp/out") || fail "no line: $1"; }

host describe --driver "$(native "$driver")" || fail "describe failed"
expect_line "Typ biblioteki: 2"
expect_line "Właściwość 2: ExampleDriver"

mkdir -p "$tmp/work" "$tmp/empty"
: >"$tmp/params.txt"
printf 'VAT;23\r\nPLU;1;11;5900001;Bread;3.50;3.50;3.50;3.50;23;1;F;0;F;F;F;0;;1;DOD\r\nPLU;2;12;5900002;Milk;2.99;2.99;2.99;2.99;23;1;F;0;F;F;F;0;;1;CEN\r\n' >"$tmp/work/kasa.exp"
host run --driver "$(native "$driver")" --workdir "$(native "$tmp/work")" --params "$(native "$tmp/params.txt")" --op -2
expect_line "skxhost: wynik operacji -2: 1"
[[ "$(tr -d '\r' <"$tmp/work/urzadzenie.txt")" == $'5900001;Bread\n5900002;Milk' ]] ||
    fail "device file: $(cat "$tmp/work/urzadzenie.txt" 2>&1)"
[[ "$(tr -d '\r' <"$tmp/work/wynik.exp")" == $'PLU;1;11;5900001;DOD\nPLU;2;12;5900002;CEN' ]] ||
    fail "wynik.exp: $(cat "$tmp/work/wynik.exp" 2>&1)"
expect_line "skxhost: zapisano 2 linii wyniku do skxhost-wyniki.txt"

host run --driver "$(native "$driver")" --workdir "$(native "$tmp/empty")" --params "$(native "$tmp/params.txt")" --op -2
expect_line "skxhost: wynik operacji -2: 0"
grep -q "kasa.exp" "$tmp/out" || fail "the missing kasa.exp is not reported"
[[ ! -e "$tmp/empty/wynik.exp" ]] || fail "wynik.exp written without a kasa.exp"
echo "example-driver: described itself, exported 2 goods, reported the missing kasa.exp"
