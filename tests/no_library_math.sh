#!/usr/bin/env bash
# No value comes from the C library's mathematics: the core's objects, the C library and the
# module's extension reference none of its powers, exponentials or logarithms, which differ
# between libraries and between CPUs. Usage: no_library_math.sh FILE...
set -uo pipefail
forbidden='^(pow|exp|exp2|exp10|expm1|log|log2|log10|log1p|cbrt)(f|l|f128)?(_finite)?(@.*)?$'
failed=0
for file in "$@"; do
  case $file in
    *.a) symbols=$(nm --undefined-only --format=just-symbols "$file" 2>/dev/null) ;;
    *) symbols=$(nm -D --undefined-only --format=just-symbols "$file") ;;
  esac
  found=$(grep -E "$forbidden" <<<"$symbols" | sed 's/^__//' | sort -u | tr '\n' ' ')
  if [ -n "$found" ]; then
    echo "FAIL $file references $found"
    failed=1
  else
    echo "ok   $file: no pow, exp or log of the C library"
  fi
done
exit $failed
