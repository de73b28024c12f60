#!/usr/bin/env bash
# The real program on a real X server, used as a person would: typed into with the keyboard,
# moved through with Tab, its results read back through the clipboard.
set -euo pipefail

program=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../scripts/xvfb.sh"
start_xvfb || fail "no X server"
start_program "$program" || fail "the window did not open"

# Copies the focused box's whole text and reads it back from the clipboard.
copied() {
  # The emptying xclip stays behind as the owner until the program takes the clipboard; it
  # must not hold this function's output open.
  printf '' | xclip -selection clipboard >/dev/null 2>&1
  key ctrl+a ctrl+c
  for _ in $(seq 40); do
    text=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ -n "$text" ] && { printf '%s' "$text"; return; }
    sleep 0.05
  done
}
# From Compute, Tab through the eight result boxes.
readResults() {
  local texts=()
  for _ in $(seq 8); do key Tab; texts+=("$(copied)"); done
  printf '%s\n' "${texts[@]}"
}

# The window opens with the focus in the unit box.
key Tab; key ctrl+a; typed "300"
key Tab; key ctrl+a; typed "Water"
key Tab space
expected="996.0883367
8.3283397e-4
8.3610453e-7
4.0716599e3
0.6149716
5.5141032
1.5163019e-7
2.7608439e-4"
got=$(readResults)
[ "$got" = "$expected" ] || fail "water at 300 K showed:
$got"

# Round to the temperature box, ask for 500 K, and press Compute with Return.
key Tab Tab; key ctrl+a; typed "500"
key Tab Tab Return
message=""
for _ in $(seq 200); do
  message=$(visible | grep -v -x "$main" | head -n 1 || true)
  [ -n "$message" ] && break
  sleep 0.05
done
[ -n "$message" ] || fail "no message box titled Calvoro"
xdotool windowfocus --sync "$message"
key Return
for _ in $(seq 100); do [ -z "$(visible | grep -v -x "$main")" ] && break; sleep 0.05; done
[ -z "$(visible | grep -v -x "$main")" ] || fail "the message box did not close on Return"

# The refused temperature left the results as they were; Compute has the focus again.
xdotool windowfocus --sync "$main"
got=$(readResults)
[ "$got" = "$expected" ] || fail "after the refusal the boxes showed:
$got"

echo "1 passed, 0 failed"
