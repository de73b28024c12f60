#!/usr/bin/env bash
# The same doubles and texts whatever the CPU offers the C library: its own routines chosen as
# on a CPU without AVX2 and FMA (as glibc does there) and as on this one. Every path is
# compared: one press of Compute, the bulk loops, the C library, and calvoro-table --exact.
# Usage: same_everywhere.sh SAME_DOUBLES CALVORO_TABLE
set -euo pipefail
same_doubles=$1
table=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plain=glibc.cpu.hwcaps=-AVX2_Usable,-FMA_Usable,-AVX2,-FMA

run() {  # NAME ENVIRONMENT...
  local name=$1
  shift
  env "$@" "$same_doubles" >"$work/$name.doubles"
  env "$@" "$table" all --from 200 --to 573.16 --points 100001 --exact --out-of-range empty \
    >"$work/$name.table"
  # Seven points a call go through the one-point loop, not the vector units.
  for from in 201 263 301 350 399 450 499; do
    env "$@" "$table" all --from "$from" --to "$from.6" --points 7 --exact --out-of-range empty
  done >"$work/$name.short"
}
run default
run plain GLIBC_TUNABLES=$plain

failed=0
for what in doubles table short; do
  if cmp -s "$work/default.$what" "$work/plain.$what"; then
    echo "ok   $what: $(wc -l <"$work/default.$what") lines alike"
  else
    echo "FAIL $what differs with GLIBC_TUNABLES=$plain:"
    diff "$work/default.$what" "$work/plain.$what" | head -n 6
    failed=1
  fi
done
exit $failed
