#!/usr/bin/env bash
# Whole-process timing of `quillmar trace show` on the sandbox's large trace
# (6000 spans, about 4 MB of JSON): a fetch from the loopback sandbox against
# a cache hit. Every run also makes the settings request every command makes.
#
#   scripts/bench-trace-show.sh [build-dir] [runs] [trace-id]
#
# The default trace is the large one; 9f3b21c4d07e is a typical small trace.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-20}
quillmar=$PWD/$build/quillmar
sandbox=$PWD/$build/tools/sandbox/quillmar-sandbox
[ -x "$quillmar" ] && [ -x "$sandbox" ] || { echo "build quillmar and quillmar-sandbox in $build first"; exit 1; }

workdir=$(mktemp -d)
"$sandbox" --port 0 --token demo-token >"$workdir/sandbox.out" 2>&1 &
sandbox_pid=$!
stop_sandbox() {
  kill "$sandbox_pid" 2>/dev/null || true
  for _ in $(seq 1 20); do kill -0 "$sandbox_pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$sandbox_pid" 2>/dev/null || true   # it may hang while shutting down
  rm -rf "$workdir"
}
trap stop_sandbox EXIT
for _ in $(seq 1 100); do
  grep -q '^listening on ' "$workdir/sandbox.out" 2>/dev/null && break
  sleep 0.05
done
base=$(sed -n 's/^listening on //p' "$workdir/sandbox.out" | head -n1)
[ -n "$base" ] || { echo "sandbox did not start"; exit 1; }

export QUILLMAR_SETTINGS_DIR="$workdir/settings"
mkdir -p "$QUILLMAR_SETTINGS_DIR"
printf '{"token":"demo-token","endpoint":"%s","project":"acme/shop"}' "$base" >"$QUILLMAR_SETTINGS_DIR/settings.json"

trace=${3:-e51d0c7a9b3f}

# Median wall time of `runs` runs of the given quillmar arguments, in ms.
median_ms() {
  local times=()
  for _ in $(seq 1 "$runs"); do
    local start end
    start=$(date +%s%N)
    "$quillmar" "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}

"$quillmar" cache clear >/dev/null
# A span limit other than the default bypasses the cache: every run fetches.
fetch=$(median_ms trace show --span-limit 49 "$trace")
"$quillmar" trace show "$trace" >/dev/null   # fills the cache
hit=$(median_ms trace show "$trace")
settings_only=$(median_ms list)

echo "trace show $trace, median of $runs runs:"
echo "  fetch from loopback sandbox: $fetch ms"
echo "  cache hit:                   $hit ms"
echo "  (list, settings request only: $settings_only ms)"
