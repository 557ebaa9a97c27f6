#!/usr/bin/env bash
# Runs every fuzzer of the fuzz preset for the given number of seconds each (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shopt -s nullglob
fuzzers=(build/fuzz/bin/*_fuzz)
if ((${#fuzzers[@]} == 0)); then echo "fuzz: no fuzzers built"; exit 0; fi
# One fuzzer per processor at a time: each still gets its own seconds of a whole core.
jobs=${VX_FUZZ_JOBS:-$(nproc)}

run_fuzzer() {
    local f=$1 name corpus seeds dirs runs n s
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
        >"build/fuzz/$name.log" 2>&1 || { echo "fuzz: $name FAILED"; tail -40 "build/fuzz/$name.log"; return 1; }
    # libFuzzer ends its log with "Done N runs in S second(s)": the runs a second over the whole time.
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' "build/fuzz/$name.log" | tail -1)
    if [[ -n "$runs" ]]; then
        read -r n s <<<"$runs"
        echo "fuzz: $name: $n runs, $((n / (s > 0 ? s : 1))) a second"
    fi
}

failed=0 running=0
for f in "${fuzzers[@]}"; do
    if ((running >= jobs)); then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_fuzzer "$f" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done
if ((failed)); then echo "fuzz: a fuzzer found a fault (its log is above)"; exit 1; fi
echo "fuzz: ${#fuzzers[@]} fuzzers ran clean"
