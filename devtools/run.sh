#!/usr/bin/env bash
# What `make run` starts: the program in a fresh machine prefix of the build folder (BUILD/run-prefix, made by
# devtools/mkprefix with the simulated engine, the HTML engine module and the resource modules the build
# packed), driven headless by devtools/uidriver with a script that shows the status page. The driver prints
# each step, writes a picture of every visible window into out/ and gives the tray's exit command; the
# engine's journal of calls stays in the prefix.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The build's own list of the program's parts (program, engine library, HTML engine module, packed prefix).
source "$build/run-parts.sh"

prefix="$(cd "$build" && pwd)/run-prefix"
rm -rf "$prefix"
"$root/devtools/mkprefix" "$prefix" --engine-library "$engine_library" --html-engine "$html_engine" \
  --modules-from "$packed_prefix" --keep-journal
printf 'load_page:page_status\n' > "$prefix/driver-script"
mkdir -p "$root/out"
rm -f "$root/out/"*.png

echo "run: ZM_PREFIX=$prefix ZM_DRIVER_SCRIPT=$prefix/driver-script ZM_DRIVER_OUT=$root/out $program"
status=0
ZM_PREFIX="$prefix" ZM_DRIVER_SCRIPT="$prefix/driver-script" ZM_DRIVER_OUT="$root/out" "$program" || status=$?
echo "run: the program ended with status $status"
echo "run: pictures of its windows in out/; the engine's journal in" \
  "$prefix/drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/journal.txt"
exit "$status"
