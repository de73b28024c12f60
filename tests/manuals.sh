#!/usr/bin/env bash
# The manual pages hold their programs' help as it is written: °C stays °C. help2man outside
# a UTF-8 locale writes each such character as ??. Usage: manuals.sh PAGE... (calvoro-table's
# first, whose help names °C)
set -uo pipefail
failed=0
for page in "$@"; do
  if grep -n '??' "$page"; then
    echo "FAIL: $(basename "$page") has ?? where its help has a character beyond ASCII"
    failed=1
  fi
done
grep -q '°C, °F, °R' "$1" || { echo "FAIL: $(basename "$1") lacks the help's °C, °F, °R"; failed=1; }
[ "$failed" -eq 0 ] && echo "manuals: $# pages, every character of their help as written"
exit "$failed"
