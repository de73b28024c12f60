#!/usr/bin/env bash
# Photographs the real window after a computation, for the README.
set -euo pipefail

program=$(realpath "$1")
out=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb
start_program "$program"

key Tab ctrl+a; typed "80"
key shift+Tab ctrl+a; typed "Celsius"
key Tab Tab ctrl+a; typed "Water"
key Tab space
sleep 0.3
import -window "$main" "$out"
echo "wrote $out"
