#!/usr/bin/env bash
# The house rules a machine can check in seconds: every tracked C++ file is formatted with the
# repository's .clang-format, and product code reaches the operating system and the window
# toolkit only through platform/ and ui/. Exits non-zero and names each offending line otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.cc' '*.c' '*.h' '*.hpp')

echo "=== house rules: format (${#sources[@]} files)"
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "Not formatted: run clang-format -i on the files named above." >&2
    status=1
fi

# Product code only: platform/ and ui/ are the layers for these calls, peers/common is the
# stand-ins' own socket and console layer, and tests/, bench/ and fuzz/ drive and measure the
# product from outside it.
layered=()
for f in "${sources[@]}"; do
    case "$f" in
    platform/* | ui/* | peers/common/* | tests/* | bench/* | fuzz/*) ;;
    *) layered+=("$f") ;;
    esac
done

echo "=== house rules: layers (${#layered[@]} files outside platform/ and ui/)"
# System and toolkit headers: Windows, POSIX process/file/library headers, Qt.
headers='^\s*#\s*include\s*<((?i:windows|winbase|shellapi|shlobj|direct|io|process)\.h|unistd\.h|dlfcn\.h|fcntl\.h|spawn\.h|dirent\.h|sys/[a-z_]+\.h|Qt?[A-Z][A-Za-z]*(/[A-Za-z_.]+)?|qt[a-z]*/[A-Za-z_.]+)>'
# Direct calls of the system's process, file and library functions: a bare or ::-qualified name
# followed by "(" (platform::LoadLibrary, a member .open( and a declaration's own Open( pass).
calls='(?:^|[^\w:.>])(?:::)?(?:CreateProcess[AW]?|ShellExecute(?:Ex)?[AW]?|WinExec|LoadLibrary(?:Ex)?[AW]|GetProcAddress|FreeLibrary|CreateFile[AW]?|DeleteFile[AW]|MoveFile(?:Ex)?[AW]?|CopyFile[AW]|FindFirstFile[AW]?|GetStdHandle|dlopen|dlsym|dlclose|fork|vfork|exec[lv]p?e?|posix_spawnp?|system|popen|_popen|waitpid|kill|fopen|_wfopen|freopen|open|creat|unlink|rename|remove|opendir|mkdir|rmdir|chdir|getcwd)\s*\(|\bstd::(?:fopen|freopen|system|rename|tmpfile)\s*\('
if [ ${#layered[@]} -gt 0 ]; then
    # Line comments are dropped first, so that a comment may name a call.
    if perl -ne '
        BEGIN { ($h, $c) = (shift, shift) }
        my $line = $_;
        s{//.*$}{};
        if (/$h/ || /$c/) { print "$ARGV:$.: $line"; $found = 1 }
        close ARGV if eof;
        END { exit($found ? 1 : 0) }' "$headers" "$calls" "${layered[@]}"; then
        :
    else
        echo "Operating-system or toolkit use outside platform/ and ui/: move it behind the platform layer." >&2
        status=1
    fi
fi

# vxlumo.dll runs inside the SKX host, whose library search it cannot restrict: it loads no
# library at all, so none can come from the host's current folder. (The platform layer's loader is
# for the programs, which restrict their search first, and takes the paths they give it.)
echo "=== house rules: the driver library loads no library"
if git grep -nE '(platform::)?LoadLibrary\s*\(' -- base data exchange driver; then
    echo "A library loaded inside vxlumo.dll: load it by full path in a program, not in the library." >&2
    status=1
fi

exit $status
