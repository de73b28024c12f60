#!/usr/bin/env bash
# The window in every display situation: where none can open, one line on standard error and
# status 1; where a platform is named, or a Wayland compositor runs, a window that works.
# Usage: display_situations.sh CALVORO FORM1_TESTS
set -uo pipefail
program=$(realpath "$1")
window_tests=$(realpath "$2")
work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
passed=0
failed=0
check() {  # NAME CONDITION-RESULT DETAIL
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1: $3"; fi
}
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# An X display number with no server behind it.
free=99
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# No window can open: exactly one line that says so, status 1, no abort.
refused() {  # NAME, then the environment changes as for env(1)
  local name=$1
  shift
  timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" \
    >"$work/out" 2>"$work/err"
  local status=$?
  local lines
  lines=$(wc -l <"$work/err")
  [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q '^calvoro: ' "$work/err"
  check "$name" $? "status $status, $lines lines: $(cat "$work/err")"
}
refused "no display at all"
refused "a display that does not answer" DISPLAY=":$free"
refused "a display name that is no display" "DISPLAY=not a display"
refused "a Wayland display that does not answer" WAYLAND_DISPLAY=nothing-here
refused "a platform plugin that does not exist" QT_QPA_PLATFORM=no-such-platform
grep -qF "\":$free\" does not answer" \
  <(timeout 20 env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$free" "$program" 2>&1)
check "the line names the display" $? "no display named"

# --help and --version answer on standard output with no display, whatever Qt options come
# first, and say so when they cannot be written.
answers() {  # NAME PATTERN, then the arguments
  local name=$1 pattern=$2
  shift 2
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
    >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] && grep -qE "$pattern" "$work/out" &&
    [ "$(awk 'length($0) > 79' "$work/out")" = "" ]
  check "$name" $? "status $status: $(head -c 300 "$work/out") $(cat "$work/err")"
}
answers "--help" '^Usage: calvoro \[OPTION\]\.\.\.$' --help
grep -qE -- '-platform NAME' "$work/out" && grep -qE -- '--version' "$work/out" &&
  grep -q 'calvoro-table' "$work/out"
check "--help names -platform, --version and calvoro-table" $? "$(cat "$work/out")"
answers "--version" '^calvoro [0-9]+\.[0-9]+$' --version
[ "$(wc -l <"$work/out")" -eq 1 ]
check "--version is one line" $? "$(cat "$work/out")"
answers "--help after a Qt option" '^Usage: calvoro' -platform offscreen --help
timeout 10 env -u DISPLAY "$program" --help >/dev/full 2>"$work/err"
status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^calvoro: write error' "$work/err"
check "--help on a full disk" $? "status $status: $(cat "$work/err")"

# A named platform is honoured without any display: a window opens and the program runs
# until it is ended. SHOWN is a check that the window really opened.
runs() {  # NAME SHOWN, then the environment and arguments
  local name=$1 shown=$2
  shift 2
  timeout 4 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$work/out" 2>"$work/err" &
  local pid=$! opened=no
  for _ in $(seq 60); do "$shown" && { opened=yes; break; }; sleep 0.05; done
  wait "$pid"
  local status=$?
  [ "$status" -eq 124 ] && [ "$opened" = yes ]
  check "$name" $? "status $status, a window opened: $opened: $(cat "$work/err")"
}
# Offscreen nothing outside the program sees a window; Qt says when it makes the backing store
# that a shown window paints into.
painted() { grep -q '^qt.qpa.backingstore' "$work/err"; }
runs "-platform offscreen" painted QT_LOGGING_RULES=qt.qpa.backingstore=true \
  "$program" -platform offscreen
runs "QT_QPA_PLATFORM=offscreen" painted QT_LOGGING_RULES=qt.qpa.backingstore=true \
  QT_QPA_PLATFORM=offscreen "$program"

# A Wayland session without X: a headless compositor of our own.
# --debug lets weston-debug print the compositor's scene: which windows it shows.
weston --backend=headless-backend.so --socket=calvoro-test --idle-time=0 --debug \
  >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/calvoro-test" ] && break; sleep 0.05; done
if [ -S "$XDG_RUNTIME_DIR/calvoro-test" ]; then
  # The window by its title, and by the app id that names its desktop entry.
  on_weston() {
    WAYLAND_DISPLAY=calvoro-test timeout 5 weston-debug scene-graph 2>/dev/null |
      grep -q "top-level window 'Calvoro' of org.calvoro.Calvoro,"
  }
  runs "on Wayland" on_weston WAYLAND_DISPLAY=calvoro-test "$program"
  [ ! -s "$work/err" ]
  check "on Wayland, in silence" $? "$(cat "$work/err")"
  # The window's own tests, natively on Wayland: it opens, takes typing and computes. Qt 6.4
  # dereferences a missing text-input seat, which a headless compositor lacks, unless an input
  # method is named. Under the sanitizers, leaks are looked for under X: the Wayland client
  # library and a graphics module it loads keep a few allocations to the end.
  timeout 100 env -u DISPLAY WAYLAND_DISPLAY=calvoro-test QT_QPA_PLATFORM=wayland \
    QT_IM_MODULE=compose \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    QTEST_FUNCTION_TIMEOUT=30000 "$window_tests" computeFillsTheEightBoxes \
    keysOnTheFocusedComputeButton aRefusalShowsItsMessageAndKeepsTheResults >"$work/wayland" 2>&1
  check "the window computes on Wayland" $? "$(grep -E 'FAIL|Totals' "$work/wayland")"
else
  check "weston starts" 1 "$(cat "$work/weston.log")"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
