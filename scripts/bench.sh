#!/usr/bin/env bash
# Builds the Release tree (build-demo/, shared with the demo) and runs the
# whole-process benchmark: each figure beside its floor, as ratios from one
# run. Pass a number of rounds to change the default of 21.
#
#   scripts/bench.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! build_log=$(ninja -C "$build" quillmar quillmar-sandbox process_bench 2>&1); then
  echo "$build_log"
  exit 1
fi
"./$build/bench/process_bench" "$build" "${1:-21}"
