#!/usr/bin/env bash
# The page's tests: its WebAssembly core against the native build under node, then the page
# in Debian's chromium. Without chromium the browser's part is skipped, and says so.
# Usage: tests/web/run.sh WEB_DIR WEB_COMMANDS CALVORO_TABLE [PRESSES]
#        tests/web/run.sh --install   (only the browser's driver and checker, for make bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The browser's driver and checker, at the versions the lockfile pins; nothing else installs.
command -v npm >/dev/null || { echo "FAIL: the page's tests need node and npm"; exit 1; }
if ! cmp -s "$here/package-lock.json" "$here/node_modules/.calvoro-lock" 2>/dev/null; then
  (cd "$here" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  cp "$here/package-lock.json" "$here/node_modules/.calvoro-lock"
fi
[ "${1:-}" = --install ] && exit 0
web=$1 native=$2 table=$3 presses=${4:-100000}

# Fetch in node 20 reads a path as a URL; the module loads its wasm from disk without it.
node --no-experimental-fetch "$here/same_as_native.mjs" "$web" "$native" "$table" "$presses"

browser=${CALVORO_CHROMIUM:-$(command -v chromium || true)}
if [ -z "$browser" ]; then
  echo "SKIPPED the page in a browser: no chromium on PATH (apt install chromium, or set CALVORO_CHROMIUM)"
  exit 0
fi
shots=$(dirname "$web")/web-screenshots
CALVORO_CHROMIUM=$browser node "$here/page_test.mjs" "$web" "$native" "$table" "$shots" 2000
