#!/usr/bin/env bash
# libcalvoro's ABI against the baseline committed for its SONAME: a change that would break a
# program linked against the baseline fails, unless it comes with a new SONAME (and so a new
# baseline, written by scripts/abi_baseline.sh).
# Usage: abi_check.sh LIBCALVORO.so
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
library=$(realpath "$1")
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
baseline=$here/../libcalvoro/abi/$soname.dump
[ -f "$baseline" ] || { echo "FAIL: no ABI baseline for $soname; scripts/abi_baseline.sh writes it"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # both tools leave their logs in the current folder
abi-dumper "$library" -public-headers "$here/../libcalvoro" -lver current \
  -o "$work/current.dump" -quiet
if ! abi-compliance-checker -l calvoro -old "$baseline" -new "$work/current.dump" \
    -report-path "$work/report.html" -log-path "$work/checker.log" -quiet >"$work/log" 2>&1; then
  cat "$work/log"
  # The report's verdict, as text.
  sed -e 's/<[^>]*>/ /g' "$work/report.html" | grep -iE 'problem|removed|changed|incompatib' | head -20
  echo "FAIL: $soname breaks the ABI of its baseline; give it a new SONAME"
  exit 1
fi
echo "abi: $soname keeps the ABI of its baseline"
