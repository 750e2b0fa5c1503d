#!/usr/bin/env bash
# What `make run` starts: for now the stand-ins' demonstration and the sample pages drawn by the
# renderer, until the program itself can start.
set -euo pipefail
build=${1:-build}
mkdir -p out
if [[ -x "$build/devtools/demo/demo" ]]; then
  "$build/devtools/demo/demo" out
else
  echo "nothing to run yet: the demonstration program has not been built"
fi
if [[ -x "$build/devtools/render-page/render-page" ]]; then
  echo "sample pages drawn into out/:"
  "$build/devtools/render-page/render-page" --width 640 --out-dir out Resources/CommonRes/html/samples/*.html
else
  echo "the sample pages are not drawn: render-page has not been built"
fi
