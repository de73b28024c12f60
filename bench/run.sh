#!/usr/bin/env bash
# Prints every figure of `make bench` beside its floor. Usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${STARTUP_RUNS:-21}
work=$(mktemp -d)
xvfb=""
finish() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$build/bench_core" 2>/dev/null

QT_QPA_PLATFORM=offscreen "$build/startup_runner" "$build/bench_startup" "$runs" offscreen

# -noreset: without it every client waits for the server to reset after the last one left.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb \
  "$build/startup_runner" "$build/bench_startup" "$runs" Xvfb
