#!/usr/bin/env bash
# The test command: installs what is needed, then builds every preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
export VX_ROOT=$PWD
start=$(date +%s)

# Each step's time: printed as the next step starts, and all of them in a table at the end.
step_name="" step_start=$start step_report=""
step() {
    local now
    now=$(date +%s)
    if [[ -n $step_name ]]; then
        echo "=== step done in $((now - step_start)) s: $step_name"
        step_report+=$(printf '%6d s  %s' "$((now - step_start))" "$step_name")$'\n'
    fi
    step_name=$1 step_start=$now
}
trap 'step ""; printf "=== time of each step\n%s" "$step_report"' EXIT

step "setup"
bash scripts/setup.sh

# Format and layering first: they take seconds and fail before any build.
step "house rules and the reference"
bash scripts/check-house-rules.sh
bash scripts/docs.sh  # the driver writer's reference: fails on an undocumented public member

jobs=$(nproc)
# Warnings are errors here. Each preset is built from nothing, so its sources compile in batches
# (unity builds): the shared headers and inline code are compiled once per batch rather than once
# per file, about 40 % less work. The quick loop of the README configures without it.
configure_options="-DVX_WERROR=ON -DCMAKE_UNITY_BUILD=ON"

build() {  # preset: configure, build, and install into dist/<preset> (end-to-end tests use it)
    step "configure, build and install: $1"
    echo "=== configure and build: $1"
    cmake --preset "$1" $configure_options >/dev/null
    cmake --build --preset "$1" -j "$jobs"
    cmake --install "build/$1" --prefix "dist/$1" >/dev/null
}

package() {  # preset: the shop's ZIPs and NSIS installer, and the SDK, into build/<preset>/packages
    step "package: $1"
    echo "=== package: $1"
    # The SDK carries the reference from build/<preset>/docs/html.
    if [[ -f scripts/docs.sh ]]; then bash scripts/docs.sh "build/$1/docs" >/dev/null; fi
    (cd "build/$1" && cpack >/dev/null)
    ls "build/$1/packages/"*.zip "build/$1/packages/"*.exe
}

run_tests() {  # preset
    step "test: $1"
    echo "=== test: $1"
    ctest --preset "$1" -j "$jobs" --timeout 600
}

build linux-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests linux-asan

build linux
run_tests linux

# ThreadSanitizer: only the threaded tests are built and run.
step "configure and build: linux-tsan"
echo "=== configure and build: linux-tsan (threaded tests)"
cmake --preset linux-tsan $configure_options >/dev/null
cmake --build --preset linux-tsan -j "$jobs" --target files_thread_tests
run_tests linux-tsan

windows_start=$(date +%s)
for preset in win64 win32; do build "$preset"; package "$preset"; done
step "check exports"
bash scripts/check-exports.sh
step "test under wine: win64 and win32"
# Under wine as a Polish Windows, on a virtual X display for pondero's windows; both builds are
# installed first, since each one's tests load the other's CASPRTC.DLL (the wrong architecture).
for preset in win64 win32; do xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/test-windows.sh "$preset"; done
echo "=== Windows part (win64 and win32 built, packed, tested) in $(( $(date +%s) - windows_start )) s"

# The clang build: the libFuzzer targets, each run briefly over its seeds.
step "configure and build: fuzz"
echo "=== configure and build: fuzz"
cmake --preset fuzz $configure_options >/dev/null
cmake --build --preset fuzz -j "$jobs"
step "fuzz run"
bash scripts/fuzz.sh 5

echo "=== all presets built and tested in $(( $(date +%s) - start )) s"
