#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, from the committed corpus; any finding fails.
# Usage: scripts/fuzz.sh SECONDS
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."

passed=0
for target in compute simplify table library; do
  # New inputs go to the build tree; fuzz/corpus/ stays as committed.
  work=build-fuzz/corpus-$target
  mkdir -p "$work"
  echo "fuzz_$target: ${seconds} s"
  if ! build-fuzz/fuzz_$target -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$work" "fuzz/corpus/$target" >build-fuzz/fuzz_$target.log 2>&1; then
    tail -n 40 build-fuzz/fuzz_$target.log
    echo "fuzz: $passed passed, 1 failed"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' build-fuzz/fuzz_$target.log || true
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, 0 failed"
