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
# Wine plays a Polish Windows (code pages 1250 and 852) when it runs in this locale.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL.utf-\?8'; then
    echo "setup: generating the pl_PL.UTF-8 locale"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    $sudo locale-gen >/dev/null
fi
echo "setup: all packages present"
