#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent and non-interactive: does nothing when everything is present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git curl
  libcurl4-openssl-dev libsqlite3-dev zlib1g-dev libssl-dev libre2-dev
  nlohmann-json3-dev libfmt-dev libutf8proc-dev libjq-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  php-cli bash zsh fish
  dpkg-dev lintian groff-base mandoc man-db
  chromium
)

# Chromium opens the speedscope app on an exported trace, headless, in the
# export tests. Node.js and npm run the MCP client tests and the export
# checks; a Node.js from elsewhere (nodesource, for one) already brings npm,
# which Debian's npm would clash with.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The official MCP client SDK for the tests, at the versions of the lock file.
mcp_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/mcp"
if [[ ! -f "$mcp_tests/node_modules/.package-lock.json" ||
      "$mcp_tests/package-lock.json" -nt "$mcp_tests/node_modules/.package-lock.json" ]]; then
  echo "Installing the MCP client SDK for the tests (npm ci)"
  (cd "$mcp_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

# What reads `trace export` files in the tests: the speedscope app and the
# OpenTelemetry JS protobuf types, at the versions of the lock file. No
# package there needs its install scripts.
export_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/export"
if [[ ! -f "$export_tests/node_modules/.package-lock.json" ||
      "$export_tests/package-lock.json" -nt "$export_tests/node_modules/.package-lock.json" ]]; then
  echo "Installing speedscope and the OpenTelemetry types for the export tests (npm ci)"
  (cd "$export_tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
fi
