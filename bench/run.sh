#!/usr/bin/env bash
# Prints every figure of `make bench` beside its floor. Usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${STARTUP_RUNS:-21}
. "$(dirname "$0")/../scripts/xvfb.sh"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Every variant of a start in the same situation: no session bus, and no time spent looking
# for a dbus-launch to start one.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# The powers and the logarithm against MPFR, 10^9 points each: any mismatch fails.
"$build/rounded_check"
# The same table on CPUs that qemu emulates, one without AVX2 and FMA and one with them: the
# C library picks other routines there, but no value may change.
if command -v qemu-x86_64 >/dev/null; then
  native=$(mktemp)
  "$build/calvoro-table" all --from 200 --to 573.16 --points 100000 --exact --out-of-range empty \
    >"$native"
  for cpu in Nehalem Haswell; do
    # qemu warns of CPU features its emulator lacks; the comparison decides.
    if qemu-x86_64 -cpu "$cpu" "$build/calvoro-table" all --from 200 --to 573.16 --points 100000 \
        --exact --out-of-range empty 2>/dev/null | cmp -s - "$native"; then
      echo "calvoro-table --exact, 10^5 points, qemu -cpu $cpu: the same as this CPU's"
    else
      echo "calvoro-table --exact, 10^5 points, qemu -cpu $cpu: DIFFERS from this CPU's"
      exit 1
    fi
  done
  rm -f "$native"
else
  echo "calvoro-table under qemu: skipped, no qemu-x86_64 (Debian's qemu-user)"
fi
"$build/bench_core" 2>/dev/null
"$build/table_runner" "$build/calvoro-table" "$build/table_floor" "$build/hello_floor" "$runs"
# Debian's interpreter, which the module is built for, whatever python3 comes first on PATH.
PYTHONPATH="$build/python" /usr/bin/python3 "$(dirname "$0")/python_bench.py" \
  "$build/python_floor" "$build/calvoro-plot" "$runs"

# The Calc functions in Debian's LibreOffice, headless, in a profile of their own.
if [ -f "$build/calvoro.oxt" ]; then
  /usr/bin/python3 "$(dirname "$0")/calc_bench.py" "$build/calvoro.oxt" "$runs"
fi

QT_QPA_PLATFORM=offscreen "$build/startup_runner" "$build/bench_startup" "$runs" offscreen

start_xvfb
QT_QPA_PLATFORM=xcb "$build/startup_runner" "$build/bench_startup" "$runs" Xvfb

# The page: its WebAssembly core against the native build on 10^6 random presses (ten seeds
# of 10^5), then its figures in Debian's chromium.
for seed in 1 2 3 4 5 6 7 8 9 10; do
  node --no-experimental-fetch "$(dirname "$0")/../tests/web/same_as_native.mjs" "$build/web" \
    "$build/web_commands" "$build/calvoro-table" 100000 "$seed"
done
"$(dirname "$0")/../tests/web/run.sh" --install
(cd "$(dirname "$0")/.." && node bench/web_bench.mjs "$build/web" "$build/web_commands" "$runs")
