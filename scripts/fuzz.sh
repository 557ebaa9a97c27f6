#!/usr/bin/env bash
# Runs every fuzzer of the fuzz preset for the given number of seconds each (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shopt -s nullglob
fuzzers=(build/fuzz/bin/*_fuzz)
if ((${#fuzzers[@]} == 0)); then echo "fuzz: no fuzzers built"; exit 0; fi
for f in "${fuzzers[@]}"; do
    name=$(basename "$f")
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=fuzz/seeds/${name%_fuzz}
    dirs=("$corpus")
    [[ -d "$seeds" ]] && dirs+=("$seeds")
    echo "fuzz: $name for ${seconds}s"
    # A run of the library touches tens of thousands of features; libFuzzer's rare-feature list
    # holds each until it has been seen this often, and at its default of 255 keeping that list
    # costs more than the run itself (measured: half the time or more per run, same coverage).
    "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -entropic_feature_frequency_threshold=16 "${dirs[@]}" \
        >"build/fuzz/$name.log" 2>&1 || { tail -40 "build/fuzz/$name.log"; exit 1; }
    # libFuzzer ends its log with "Done N runs in S second(s)": the runs a second over the whole time.
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "build/fuzz/$name.log" | tail -1)
    if [[ -n "$runs" ]]; then
        read -r n s <<<"$runs"
        echo "fuzz: $name: $n runs, $((n / (s > 0 ? s : 1))) a second"
    fi
done
echo "fuzz: ${#fuzzers[@]} fuzzers ran clean"
