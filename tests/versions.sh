#!/usr/bin/env bash
# The version is written once, in CMakeLists.txt; the two records that must name it too, the
# Debian changelog and the AppStream releases, name the same. Usage: versions.sh VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
version=$1
failed=0
changelog=$(sed -n '1s/^calvoro (\([^)-]*\).*/\1/p' "$here/debian/changelog")
release=$(grep -o '<release version="[^"]*"' "$here/ui/org.calvoro.Calvoro.metainfo.xml" |
  head -n 1 | cut -d'"' -f2)
[ "$changelog" = "$version" ] || { echo "FAIL: debian/changelog is at $changelog, the project at $version"; failed=1; }
[ "$release" = "$version" ] || { echo "FAIL: the metainfo's latest release is $release, the project $version"; failed=1; }
[ "$failed" -eq 0 ] && echo "versions: $version everywhere"
exit "$failed"
