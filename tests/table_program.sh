#!/usr/bin/env bash
# The real calvoro-table binary, as a script runs it: a table on standard output and status 0,
# or one line on standard error, nothing on standard output and the documented status.
set -uo pipefail
table=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# No display and no Qt: the program needs neither.
if ldd "$table" | grep -q Qt; then fail "links Qt"; fi

env -u DISPLAY -u WAYLAND_DISPLAY "$table" water 20 40 60 --unit c >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "a good table exits $status"
[ "$(wc -l <"$work/out")" -eq 4 ] || fail "a header and three rows expected: $(cat "$work/out")"
grep -q '^Water  *20  *293.15  *997.7847355 ' "$work/out" || fail "row for 20 C: $(cat "$work/out")"
[ -s "$work/err" ] && fail "a good table writes to standard error: $(cat "$work/err")"

"$table" water 20 200 --unit c >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "a refused temperature exits $status"
[ -s "$work/out" ] && fail "a refused table writes: $(cat "$work/out")"
[ "$(wc -l <"$work/err")" -eq 2 ] || fail "the message and the way out expected: $(cat "$work/err")"
grep -qF 'Should be betwen 273.16K and 393.16K.' "$work/err" || fail "message: $(cat "$work/err")"
grep -qF -- '--out-of-range skip' "$work/err" || fail "no way out: $(cat "$work/err")"

"$table" air 300 >/dev/full 2>"$work/err"
status=$?
[ "$status" -eq 3 ] || fail "a full disk exits $status"

if [ "$failed" -eq 0 ]; then echo "calvoro-table binary: all checks passed"; fi
exit "$failed"
