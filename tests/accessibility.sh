#!/usr/bin/env bash
# The real program under Xvfb with its own session bus and accessibility bus, screen-reader
# mode on, examined through AT-SPI as Orca would examine it. Usage: accessibility.sh CALVORO
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${CALVORO_A11Y_BUS:-}" ]; then
  # A private session bus, so that nothing on the machine's own is touched or relied on.
  CALVORO_A11Y_BUS=1 exec dbus-run-session -- "$0" "$@" 2> >(grep -v '^dbus-daemon' >&2)
fi

. "$here/../scripts/xvfb.sh"
start_xvfb
start_accessibility_bus
# What a screen reader switches on; Qt's bridge starts on it.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled "<true>" \
  >/dev/null
start_program "$program"
/usr/bin/python3 "$here/atspi_check.py"
