#!/usr/bin/env bash
# Writes the ABI baseline of the built libcalvoro for its SONAME, which tests/abi_check.sh
# compares every later build with. Run it once for each new SONAME, and commit the file.
# Usage: scripts/abi_baseline.sh [build/libcalvoro.so]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
library=$(realpath "${1:-$root/build/libcalvoro.so}")
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
mkdir -p "$root/libcalvoro/abi"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # abi-dumper leaves its log in the current folder
abi-dumper "$library" -public-headers "$root/libcalvoro" -lver "${soname##*.so.}" \
  -o "$root/libcalvoro/abi/$soname.dump" -quiet
echo "wrote libcalvoro/abi/$soname.dump"
