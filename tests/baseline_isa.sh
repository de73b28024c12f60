#!/usr/bin/env bash
# The programs and libraries run on any x86-64: no instruction of AVX or later (the VEX and
# EVEX forms, whose mnemonics begin with "v") lies outside the bulk loops built for AVX2 and
# AVX-512 and the power on their lanes, which run only where the CPU has them.
# Usage: baseline_isa.sh FILE...
set -uo pipefail
failed=0
for file in "$@"; do
  # Every function that holds such an instruction, by its symbol.
  found=$(objdump -d --no-show-raw-insn "$file" |
    awk '/^[0-9a-f]+ <.*>:$/ { name = $2 } /^ +[0-9a-f]+:\t+v[a-z]/ { print name }' | sort -u)
  vector=$(grep -c -E 'avx2LoopOf|avx512LoopOf|powerOnLanes' <<<"$found")
  outside=$(grep -v -E 'avx2LoopOf|avx512LoopOf|powerOnLanes' <<<"$found" | sed '/^$/d')
  if [ -n "$outside" ]; then
    echo "FAIL $file: AVX instructions outside the vector loops, in:"
    head -n 5 <<<"$outside"
    failed=1
  elif [ "$vector" -eq 0 ]; then
    echo "FAIL $file: no vector loop found; the check sees nothing"
    failed=1
  else
    echo "ok   $file: AVX only in its $vector vector loops"
  fi
done
exit $failed
