#!/usr/bin/env bash
# devtools/install-program.sh PROGRAM PREFIX
# Puts the built program into its program folder in the machine prefix, as the suite's installer would, and prints
# where it is: the engine service serves only programs of that folder. A hard link when the build and the prefix
# share a file system, else a copy.
set -euo pipefail
program=$1
prefix=$2
folder="$prefix/drive_c/Program Files/ZEMRO Software/Zemro"
mkdir -p "$folder"
installed="$folder/$(basename "$program")"
ln -f "$program" "$installed" 2>/dev/null || cp -f "$program" "$installed"
echo "$installed"
