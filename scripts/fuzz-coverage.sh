#!/usr/bin/env bash
# The source lines and regions a fuzzer's inputs reach, through the fuzz-coverage build:
#   scripts/fuzz-coverage.sh NAME DIR_OR_FILE...      e.g. backup_fuzz build/fuzz/corpus/backup_fuzz fuzz/seeds/backup
# Coverage is counted in the source, not in libFuzzer's edges, so corpora found by differently
# optimised fuzzer builds compare fairly. Builds the runner first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?fuzzer name, e.g. backup_fuzz}
shift
runner=build/fuzz-coverage/bin/$name
if [[ ! -x "$runner" ]]; then
    cmake --preset fuzz-coverage >/dev/null
    cmake --build --preset fuzz-coverage --target "$name"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LLVM_PROFILE_FILE="$work/run.profraw" "$runner" "$@" >"$work/run.log" 2>&1 || true
llvm-profdata-14 merge -sparse -o "$work/run.profdata" "$work/run.profraw"
# The library's and the stand-ins' sources only: the harness and the system's headers do not count.
llvm-cov-14 report "$runner" -instr-profile="$work/run.profdata" \
    -ignore-filename-regex='(^/usr/|/fuzz/)' | tail -1 |
    awk -v n="$name" -v inputs="$(grep -o "[0-9]* inputs run" "$work/run.log" | tail -1)" \
        '{ printf "%s: %s; regions %d of %d, lines %d of %d\n", n, inputs, $2 - $3, $2, $8 - $9, $8 }'
