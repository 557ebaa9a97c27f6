#!/usr/bin/env bash
# skxhost sprawdz on one driver: with no rule given every rule must hold (exit 0, a line "OK" for
# each); with a rule, exactly that rule fails (exit 1) and the host reaches its summary line. The
# --json output says the same. "usage" in place of the rule checks the command line instead.
#   host-check.sh SKXHOST DRIVER RULE|usage [EMULATOR]
# With an emulator (wine, wine-env.sh sourced before) the programs get Windows paths.
set -uo pipefail
skxhost=$1
driver=$2
expected=$3
emulator=${4:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "host-check $(basename "$driver") ${expected:-(wszystkie OK)}: $*"; echo "--- output:"; cat "$tmp/out" "$tmp/err" 2>/dev/null; exit 1; }
native() { if [[ -n "$emulator" ]]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi; }
host() { $emulator "$skxhost" "$@" >"$tmp/out" 2>"$tmp/err"; local rc=$?; sed -i 's/\r$//' "$tmp/out" "$tmp/err"; return $rc; }
rules=(eksporty teksty parametry rejestracja operacje wiersze sesja wyjatki pamiec)

if [[ "$expected" == usage ]]; then
    host --help; rc=$?
    [[ $rc -eq 0 ]] || fail "--help returned $rc"
    grep -q 'sprawdz' "$tmp/out" && grep -q 'Użycie' "$tmp/out" || fail "the help is not the Polish one"
    ! grep -q 'regula' "$tmp/out" || fail "the help shows the hidden command"
    host sprawdz; rc=$?
    [[ $rc -eq 2 ]] || fail "sprawdz without --driver returned $rc, not 2"
    grep -q 'driver' "$tmp/err" || fail "no word of the missing --driver"
    host sprawdz --driver "$(native "$tmp/nie-ma.dll")"; rc=$?
    [[ $rc -eq 2 ]] || fail "a missing driver file returned $rc, not 2"
    printf 'to nie jest biblioteka\n' >"$tmp/zly.dll"
    host sprawdz --driver "$(native "$tmp/zly.dll")"; rc=$?
    [[ $rc -eq 2 ]] || fail "a file that is no library returned $rc, not 2"
    grep -q 'nie można załadować' "$tmp/err" || fail "no Polish word of the library that does not load"
    echo "host-check usage: ok"
    exit 0
fi

host sprawdz --driver "$(native "$driver")"
rc=$?
failed=$(sed -n 's/^BŁĄD  \([a-z]*\) .*/\1/p' "$tmp/out" | tr '\n' ' ' | sed 's/ $//')
passed=$(sed -n 's/^OK    \([a-z]*\) .*/\1/p' "$tmp/out" | wc -l)
grep -q '^skxhost sprawdz: ' "$tmp/out" || fail "no summary line: the host did not survive (exit $rc)"
if [[ -z "$expected" ]]; then
    [[ $rc -eq 0 && -z "$failed" && $passed -eq ${#rules[@]} ]] ||
        fail "exit $rc, broken rules: ${failed:-none}, $passed rules OK"
else
    [[ $rc -eq 1 ]] || fail "exit $rc, not 1"
    [[ "$failed" == "$expected" ]] || fail "broken rules: ${failed:-none}, expected exactly $expected"
fi

host sprawdz --driver "$(native "$driver")" --json
rc_json=$?
[[ $rc_json -eq $rc ]] || fail "--json exit $rc_json, without it $rc"
python3 - "$tmp/out" "$expected" <<'PY' || fail "--json does not say the same"
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
broken = [r["regula"] for r in report["reguly"] if r["stan"] != "OK"]
expected = [sys.argv[2]] if sys.argv[2] else []
assert broken == expected, broken
assert report["wynik"] == (1 if expected else 0)
assert all(r["szczegoly"] for r in report["reguly"] if r["stan"] != "OK")
PY
echo "host-check $(basename "$driver"): ${failed:-every rule holds}"
