#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Quiet, unattended, and
# quick when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev clang-format
    libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev
    qt6-base-dev
    # Qt's own Polish texts (standard buttons, edit menus); Arial's metric twin for the error dialog.
    qt6-translations-l10n fonts-liberation2
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    wine wine64 fonts-wine xvfb xauth locales
    xdotool # presses the installer's buttons as a person would (tests/installer)
    libc-l10n # the C library's Polish texts of system errors (Linux builds)
    nsis
    time bc
    openssl
    pkgconf # pkg-config, for the installed vxlumo.pc
    doxygen
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The 32-bit half of wine, for the win32 build's tests: Debian ships it for the i386 architecture.
if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -qx 'install ok installed'; then
    echo "setup: adding the i386 architecture and installing wine32:i386"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    if ! { dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386; } ||
        ! $sudo apt-get update -qq ||
        ! $sudo apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null; then
        echo "setup: cannot install wine32:i386 (the win32 tests need it): run as root" \
            "'dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386'" >&2
        exit 1
    fi
fi
# The user-mode emulator that runs wine's 32-bit half where the kernel runs no i386 programs
# (scripts/run-i386.sh): qemu-user 10 or later, from bookworm-backports; bookworm's own 7.2
# fails under wine.
# (dpkg-query fails where the package was never installed: that is an empty version, not an error)
qemu_version=$({ dpkg-query -W -f='${Status} ${Version}' qemu-user 2>/dev/null || true; } |
    sed -n 's/^install ok installed \([0-9]*:\)\{0,1\}\([0-9]*\)\..*/\2/p')
if [[ -z $qemu_version || $qemu_version -lt 10 ]]; then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    if ! grep -rqs "${codename}-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "setup: adding ${codename}-backports from the machine's Debian source entry"
        if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
            # deb822: the stanza that serves the release itself gives the mirror and the key.
            awk -v suite="$codename" -v bp="${codename}-backports" '
                BEGIN { RS = ""; FS = "\n" }
                {
                    serves = 0
                    for (i = 1; i <= NF; i++) if ($i ~ /^Suites:/) {
                        n = split(substr($i, 8), words, " ")
                        for (w = 1; w <= n; w++) if (words[w] == suite) serves = 1
                    }
                    if (!serves || done) next
                    for (i = 1; i <= NF; i++) {
                        if ($i ~ /^Suites:/) print "Suites: " bp
                        else if ($i ~ /^Components:/) print "Components: main"
                        else if ($i !~ /^#/) print $i
                    }
                    done = 1
                }' /etc/apt/sources.list.d/debian.sources |
                $sudo tee /etc/apt/sources.list.d/backports.sources >/dev/null
        else
            # One-line entries: the first "deb URI <codename> ..." line gives the mirror.
            sed -n "s|^\(deb\( \[[^]]*\]\)\{0,1\} [^ ]*\) ${codename} .*|\1 ${codename}-backports main|p" \
                /etc/apt/sources.list | head -n 1 | $sudo tee /etc/apt/sources.list.d/backports.list >/dev/null
        fi
        if ! grep -rqs "${codename}-backports" /etc/apt/sources.list.d/; then
            echo "setup: found no Debian source entry to add ${codename}-backports from" >&2
            exit 1
        fi
    fi
    echo "setup: installing qemu-user from ${codename}-backports"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends -t "${codename}-backports" qemu-user >/dev/null
fi
# Wine plays a Polish Windows (code pages 1250 and 852) when it runs in this locale.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL.utf-\?8'; then
    echo "setup: generating the pl_PL.UTF-8 locale"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    $sudo locale-gen >/dev/null
fi
echo "setup: all packages present"
