#!/usr/bin/env bash
# The real program with the real screen reader: Orca from Debian on a private X server and a
# private session bus, its speech going to speech-dispatcher's dummy module, and its debug log,
# where it writes every utterance, read as the transcript. Usage: screen_reader.sh CALVORO
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# Orca refuses to start beside any other process named orca of the same user, anywhere on the
# machine, and --replace would end the user's own reader. So the test runs in a PID namespace
# of its own, under a user namespace that needs no privilege: there, with /proc its own, Orca
# sees only what the test starts, and nothing outside sees it.
# The test proves it each time: another process named orca runs for the same user throughout,
# as a user's own reader would, and must still run at the end.
if [ -z "${CALVORO_OWN_PIDS:-}" ]; then
  decoy=$(mktemp -d)
  cp "$(command -v sleep)" "$decoy/orca"
  "$decoy/orca" 600 &
  other=$!
  status=0
  CALVORO_OWN_PIDS=1 unshare --user --map-current-user --pid --fork --kill-child \
    --mount --mount-proc -- "$0" "$@" || status=$?
  kill -0 "$other" 2>/dev/null || { echo "FAIL: the other orca was stopped"; status=1; }
  kill "$other" 2>/dev/null || true
  wait "$other" 2>/dev/null || true
  rm -rf "$decoy"
  exit "$status"
fi
if [ -z "${CALVORO_A11Y_BUS:-}" ]; then
  CALVORO_A11Y_BUS=1 exec dbus-run-session -- "$0" "$@" 2> >(grep -v '^dbus-daemon' >&2)
fi

command -v orca >/dev/null || fail "orca is not installed (scripts/setup.sh installs it)"
. "$here/../scripts/xvfb.sh"
start_xvfb || fail "no X server"

# A home of its own: no preferences of the machine's reader or speech server are read.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The dummy module speaks through a sound device; ALSA's null device takes the sound.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogDir "$work"
CONF
speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" \
  --log-level 4 >"$work/speechd.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ] ||
  fail "speech-dispatcher did not start: $(tail -n 3 "$work/speechd.out")"

start_accessibility_bus || fail "no accessibility bus"
status=0
/usr/bin/python3 "$here/screen_reader.py" "$program" "$work" || status=$?
# Orca's words went on to the speech server, not only into its log.
grep -q "Module speak" "$work/speech-dispatcher.log" ||
  { echo "FAIL: no utterance reached speech-dispatcher's dummy module"; status=1; }
# CALVORO_TRANSCRIPT=FILE keeps Orca's whole log, for reading a failure.
[ -n "${CALVORO_TRANSCRIPT:-}" ] && cp "$work/orca.log" "$CALVORO_TRANSCRIPT"
exit "$status"
