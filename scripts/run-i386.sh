#!/usr/bin/env bash
# Runs a command where 32-bit x86 programs (wine's 32-bit half among them) run:
#   run-i386.sh COMMAND [ARGS...]
# Where the kernel runs them, the command runs as it is. Where it refuses them (a kernel booted
# with IA-32 emulation off), the command runs in a private user and mount namespace in which the
# user-mode emulator qemu-i386 (version 10 or later) is registered for i386 programs: nothing
# changes for the rest of the machine, and the command's own 64-bit programs run natively.
# VX_I386_EMULATE=1 takes the emulator even where the kernel runs them (to try that path).
set -euo pipefail

# Already where i386 programs run (a script started through here starting another).
if [[ ${VX_I386_READY:-0} == 1 ]]; then exec "$@"; fi

# A 93-byte static i386 program that only exits with 0: it runs where the kernel or a
# registered emulator runs i386 programs, and fails with "Exec format error" elsewhere.
probe_runs() {
    local probe rc=0
    probe=$(mktemp "${TMPDIR:-/tmp}/vx-i386-probe.XXXXXX")
    echo 'f0VMRgEBAQAAAAAAAAAAAAIAAwABAAAAVIAECDQAAAAAAAAAAAAAADQAIAABAAAAAAAAAAEAAAAAAAAAAIAECACABAhdAAAAXQAAAAUAAAAAEAAAuAEAAAAx282A' |
        base64 -d >"$probe"
    chmod +x "$probe"
    "$probe" 2>/dev/null || rc=$?
    rm -f "$probe"
    return "$rc"
}

if [[ ${1:-} == --inside ]]; then
    # In the new namespace, as its root: a binfmt_misc of our own, qemu-i386 registered with
    # P (keep argv[0]), O (open the program for the emulator) and F (the emulator is opened
    # now, so it keeps working whatever the command's mounts).
    shift
    qemu=$VX_QEMU_I386
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":qemu-i386:M::$magic:$mask:$qemu:POF" >/proc/sys/fs/binfmt_misc/register
    if ! probe_runs; then
        echo "run-i386: qemu-i386 is registered, yet an i386 program does not start" >&2
        exit 1
    fi
    export VX_I386_READY=1 VX_I386_VIA=qemu-i386
    exec "$@"
fi

if [[ ${VX_I386_EMULATE:-0} != 1 ]] && probe_runs; then
    export VX_I386_READY=1 VX_I386_VIA=kernel
    exec "$@"
fi

qemu=${VX_QEMU_I386:-/usr/bin/qemu-i386}
if [[ ! -x $qemu ]]; then
    echo "run-i386: this kernel runs no i386 programs and $qemu is missing: install qemu-user" \
        "from bookworm-backports (scripts/setup.sh)" >&2
    exit 1
fi
# qemu 7.2 ignores MAP_FIXED_NOREPLACE, which wine's start-up relies on: it fails there.
version=$("$qemu" --version | sed -n 's/^qemu-i386 version \([0-9]*\)\..*/\1/p')
if [[ -z $version || $version -lt 10 ]]; then
    echo "run-i386: $qemu is version ${version:-unknown}; wine needs 10 or later" \
        "(qemu-user from bookworm-backports, scripts/setup.sh)" >&2
    exit 1
fi
export VX_QEMU_I386=$qemu
exec unshare --user --map-root-user --mount bash "${BASH_SOURCE[0]}" --inside "$@"
