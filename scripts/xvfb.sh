# Sourced by the scripts that drive the real program on a private X server.
# Provides: $work (a scratch folder), start_xvfb, start_accessibility_bus, start_program, key,
# typed; everything started is ended when the script exits.

work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# A server of our own on a free display; -noreset spares every client the wait for a reset.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# The accessibility bus on the session bus, which must be a private one (dbus-run-session), so
# that nothing on the machine's own is touched or relied on.
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.a11y.Bus.GetAddress >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "the accessibility bus did not start" >&2
  return 1
}

# The ids of the visible windows titled Calvoro, one a line.
visible() { xdotool search --onlyvisible --name '^Calvoro$' 2>/dev/null || true; }

# Starts the program and sets $main to its window, with the keyboard focus in it.
start_program() {
  "$1" 2>"$work/program.log" &
  pids+=($!)
  main=""
  for _ in $(seq 200); do main=$(visible | head -n 1); [ -n "$main" ] && break; sleep 0.05; done
  [ -n "$main" ] || { echo "no window titled Calvoro" >&2; return 1; }
  xdotool windowfocus --sync "$main"
}

key() { xdotool key --clearmodifiers --delay 20 "$@"; }
typed() { xdotool type --clearmodifiers --delay 10 "$1"; }
