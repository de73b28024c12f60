#!/usr/bin/env bash
# No program that the project builds or installs searches the current folder, or any folder
# named relative to something, for its libraries: every RPATH or RUNPATH entry is an absolute
# path, and an installed program has none at all. Usage: dynamic_sections.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The search path entries of one ELF file, one a line; an empty entry is an empty line.
entries() {
  readelf -d "$1" 2>/dev/null | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p' | tr ':' '\n'
}

checked=0
for file in "$build"/*; do
  [ -f "$file" ] && [ -x "$file" ] && head -c 4 "$file" | grep -q 'ELF' || continue
  checked=$((checked + 1))
  # An empty entry is the current folder; any other that is not absolute is relative to it.
  bad=$(entries "$file" | grep -v '^/' | sort -u | sed "s/^$/(the current folder)/" | paste -sd,)
  if [ -n "$bad" ]; then
    echo "FAIL: $file searches $bad for its libraries"
    failed=1
  fi
done
[ "$checked" -gt 0 ] || { echo "FAIL: no program in $build"; failed=1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
for file in "$work/prefix/bin"/*; do
  if [ -n "$(entries "$file")" ]; then
    echo "FAIL: installed $(basename "$file") has a search path: $(entries "$file" | paste -sd:)"
    failed=1
  fi
done

[ "$failed" -eq 0 ] && echo "dynamic sections: $checked built programs and the installed ones clean"
exit "$failed"
