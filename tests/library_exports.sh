#!/usr/bin/env bash
# libcalvoro exports what its header declares and nothing else, each function in a symbol
# version node of its own release (CALVORO_1 for 1.0, CALVORO_1.2 for 1.2, ...), and the
# Debian symbols file names each with that version. Usage: library_exports.sh LIBCALVORO.so
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
library=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

declared=$(grep -v '^#' "$here/libcalvoro/calvoro.h" | grep -o 'CALVORO_API [^(]*(' | sed 's/($//; s/.*[ *]//' | sort)
exported=$(readelf --dyn-syms --wide "$library" | awk '$4 == "FUNC" && $7 != "UND" {print $8}' | sort)
names=$(sed 's/@.*//' <<<"$exported" | sort)
[ "$names" = "$declared" ] ||
  fail "exports and header differ: $(diff <(echo "$declared") <(echo "$names") | grep '^[<>]' | tr '\n' ' ')"
while read -r symbol; do
  version=${symbol#*@}
  version=${version#@}
  name=${symbol%%@*}
  [[ $symbol == *@* && $version =~ ^CALVORO_1(\.[0-9]+)?$ ]] ||
    { fail "$name has no version node of a release: $symbol"; continue; }
  grep -q "^ $name@$version " "$here/debian/libcalvoro1.symbols" ||
    fail "debian/libcalvoro1.symbols lacks $name@$version"
done <<<"$exported"
# No node is a wildcard: a function is in a release only by name.
grep -qE '^\s*calvoro_\*' "$here/libcalvoro/calvoro.map" && fail "calvoro.map exports by wildcard"
[ "$failed" -eq 0 ] && echo "exports: $(wc -l <<<"$exported") functions, each declared and in its release's node"
exit "$failed"
