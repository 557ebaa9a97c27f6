#!/usr/bin/env bash
# Builds the driver writer's reference (HTML) from the installed public headers alone, into
# OUTDIR/html (default build/docs). Every public class and member must carry a comment: an
# undocumented one, or a malformed comment, is named and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/docs}
mkdir -p "$out"

# The public headers: the ones each layer's CMakeLists.txt hands to vx_install_headers(...).
headers=()
for dir in platform base data exchange driver; do
    # From "vx_install_headers(" to the first ")", which may close the same line.
    while read -r name; do
        headers+=("$dir/$name")
    done < <(awk '/^vx_install_headers\(/ { on = 1 } on { print; if (/\)/) exit }' "$dir/CMakeLists.txt" |
        sed -e 's/^vx_install_headers(//' -e 's/).*//' | tr -s ' \t' '\n' | grep -v '^$')
done
for h in "${headers[@]}"; do
    [[ -f "$h" ]] || { echo "docs: $h is listed as public but does not exist" >&2; exit 1; }
done

log="$out/warnings.txt"
status=0
{
    cat docs/Doxyfile
    echo "INPUT = ${headers[*]} docs/reference.md"
    echo "USE_MDFILE_AS_MAINPAGE = docs/reference.md"
    echo "STRIP_FROM_PATH = $PWD"
    echo "OUTPUT_DIRECTORY = $out"
    echo "WARN_LOGFILE = $log"
} | doxygen - || status=$?

if [[ -s "$log" ]]; then
    # Inherited members are reported once per derived class: each is named once here.
    sort -u "$log" >&2
    echo "docs: $(sort -u "$log" | wc -l) warnings (undocumented or malformed) in the public headers" >&2
    status=1
fi
if ((status != 0)); then
    exit "$status"
fi
echo "docs: ${#headers[@]} public headers documented: $out/html/index.html"
