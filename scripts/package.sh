#!/usr/bin/env bash
# Builds calvoro, python3-calvoro, libcalvoro1, libcalvoro-dev, libreoffice-calvoro and
# calvoro-web .debs in the project's folder from a copy of the tree, so that dpkg-buildpackage's
# files land beside the copy, not beside the project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/calvoro"
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./*.deb' -cf - . |
  tar -C "$work/calvoro" -xf -
(cd "$work/calvoro" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -b -us -uc)
rm -f "$root"/*calvoro*_*.deb
mv "$work"/calvoro_*.deb "$work"/python3-calvoro_*.deb "$work"/libcalvoro1_*.deb \
  "$work"/libcalvoro-dev_*.deb "$work"/libreoffice-calvoro_*.deb "$work"/calvoro-web_*.deb "$root/"
ls "$root"/*calvoro*_*.deb
