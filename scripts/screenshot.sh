#!/usr/bin/env bash
# Photographs the real window after a computation, for the README.
set -euo pipefail

program=$(realpath "$1")
out=$2
work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

"$program" 2>/dev/null &
pids+=($!)
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Calvoro$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no window titled Calvoro" >&2; exit 1; }
xdotool windowfocus --sync "$window"

key() { xdotool key --clearmodifiers --delay 20 "$@"; }
key Tab ctrl+a; xdotool type --delay 10 "80"
key shift+Tab ctrl+a; xdotool type --delay 10 "Celsius"
key Tab Tab ctrl+a; xdotool type --delay 10 "Water"
key Tab space
sleep 0.3
import -window "$window" "$out"
echo "wrote $out"
