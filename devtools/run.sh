#!/usr/bin/env bash
# What `make run` starts: for now the stand-ins' demonstration, until the program itself can start.
set -euo pipefail
build=${1:-build}
mkdir -p out
if [[ -x "$build/devtools/demo" ]]; then
  "$build/devtools/demo" out
else
  echo "nothing to run yet: the demonstration program has not been built"
fi
