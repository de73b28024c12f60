#!/usr/bin/env bash
# The core's layers: calc/ includes only calc/, present/ only calc/ and present/, so that the
# calculation builds without its formatting and the core without any front end.
# Usage: layers.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
failed=0
check() {  # folder, the folders it may include
  local folder=$1 allowed=$2 found
  found=$(grep -Hn '^#include "' "$folder"/*.h "$folder"/*.cpp "$folder"/*.inc 2>/dev/null |
    grep -Ev "#include \"($allowed)/" || true)
  if [ -n "$found" ]; then
    echo "FAIL $folder/ includes beyond $allowed:"
    echo "$found"
    failed=1
  else
    echo "ok   $folder/ includes only $allowed"
  fi
}
check calc 'calc'
check present 'calc|present'
exit $failed
