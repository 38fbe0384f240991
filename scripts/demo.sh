#!/usr/bin/env bash
# Installs what is missing, builds, and runs quillmar against the local
# sandbox backend with a throw-away settings directory. It builds in a directory
# of its own, build-demo/, so that it and scripts/test.sh (build/) do not
# rebuild each other's trees.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Quiet unless the build fails.
if ! build_log=$(ninja -C "$build" quillmar quillmar-sandbox 2>&1); then
  echo "$build_log"
  exit 1
fi

workdir=$(mktemp -d)
sandbox_out="$workdir/sandbox.out"
"./$build/tools/sandbox/quillmar-sandbox" --port 0 --token demo-token >"$sandbox_out" 2>&1 &
sandbox_pid=$!
trap 'kill "$sandbox_pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT

for _ in $(seq 1 100); do
  grep -q '^listening on ' "$sandbox_out" 2>/dev/null && break
  sleep 0.05
done
base=$(sed -n 's/^listening on //p' "$sandbox_out" | head -n1)
[ -n "$base" ] || { echo "sandbox did not start"; cat "$sandbox_out"; exit 1; }

export QUILLMAR_SETTINGS_DIR="$workdir/settings"
mkdir -p "$QUILLMAR_SETTINGS_DIR" "$workdir/app"
cd "$workdir/app"
quillmar=$OLDPWD/$build/quillmar

step() {
  printf '\n\033[1;36m$ quillmar %s\033[0m\n' "$*"
  "$quillmar" "$@" || echo "(exit status $?)"
}

# Start like a new user: import the sandbox's demo token into the empty settings directory.
step import demo-token --endpoint "$base"
step version
step list
step project acme/shop
step service acme/shop web
step --help
step event list acme/shop --service=web
step event show acme/shop 1042
step error list acme/shop
step error show acme/shop err_8f3a2c/checkout

# Profile a page of the sandbox with the real curl, then show the trace the run produced.
step run acme/shop curl -s "$base/shop/checkout.php"
# The same page in CI: budgets judged after the summary, exit status 13 when one is exceeded.
step run --budget wall=2s --budget sql=200ms acme/shop curl -s "$base/shop/checkout.php"
# Sample more checkout requests: the new tracepoint is listed and shown at once.
step tracepoint create acme/shop 'App\Controller\CheckoutController::submit'
step tracepoint list acme/shop
step tracepoint show acme/shop 3200

# Inspect an earlier trace: trace commands work on the repository's or the
# global default project, so run them from a directory that names acme/shop.
mkdir -p "$workdir/app/shop"
printf '{"project":"acme/shop"}\n' >"$workdir/app/shop/.quillmar.json"
(
  cd "$workdir/app/shop"
  step trace show 9f3b21c4d07e
  step trace span 9f3b21c4d07e sp-http-payment
  step trace call 9f3b21c4d07e 'App\Repository\ProductRepository::find'
  step trace call 9f3b21c4d07e StripeGateway::createIntent
  step trace show 9f3b21 --span-limit 5 --call-limit 0
  step cache clear
)
step incident list acme/shop --service=web
step observation list acme/shop --service=web --environment=production

# The same data for programs and agents: one JSON document per command, or
# only the values asked for with a jq expression.
(
  cd "$workdir/app/shop"
  step version --json
  step trace show --jq '.spans | sort_by(-.self_time_us) | .[:3][] | "\(.id) \(.self_time_us) us \(.summary)"' -- 9f3b21c4d07e
  step trace call --json -- 9f3b21c4d07e StripeGateway::createIntent
  step error list --status=all --jq '.errors | max_by(.occurrences) | "\(.id) \(.occurrences)x \(.source)"'
  step slow-sql list --jq '.slowSqls | max_by(.queryTimeMs) | "\(.id) \(.queryTimeMs) ms"'
  step event list --jq '[.events[] | select(.type == "release")][0] | "\(.id) \(.name)"'
  step tracepoint list --jq '.tracepoints[] | select(.status == "active") | "\(.id) \(.transaction.name)"'
  step project --json
  step help --json --jq '.exitStatuses[] | "\(.status): \(.meaning)"'
  step trace show --json -- no-such-trace
)

# The same commands as tools of an MCP server, as an agent's client calls them.
(
  cd "$workdir/app/shop"
  printf '\n\033[1;36m$ quillmar mcp   # initialize, list the tools, call trace_span\033[0m\n'
  printf '%s\n' \
    '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"demo","version":"1"}}}' \
    '{"jsonrpc":"2.0","method":"notifications/initialized"}' \
    '{"jsonrpc":"2.0","id":2,"method":"tools/list"}' \
    '{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"trace_span","arguments":{"trace_id":"9f3b21c4d07e","span_id":"sp-http-payment"}}}' |
    "$quillmar" mcp | cut -c1-240 || echo "(exit status $?)"
)
