#!/usr/bin/env bash
# The version is written once, in CMakeLists.txt; the records that must name it too (the
# Debian changelog, the AppStream releases, NEWS, the citation and the package files that the
# front pages tell a reader to install) name the same. Usage: versions.sh VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
version=$1
failed=0
changelog=$(sed -n '1s/^calvoro (\([^)-]*\).*/\1/p' "$here/debian/changelog")
release=$(grep -o '<release version="[^"]*"' "$here/ui/org.calvoro.Calvoro.metainfo.xml" |
  head -n 1 | cut -d'"' -f2)
[ "$changelog" = "$version" ] || { echo "FAIL: debian/changelog is at $changelog, the project at $version"; failed=1; }
[ "$release" = "$version" ] || { echo "FAIL: the metainfo's latest release is $release, the project $version"; failed=1; }
news=$(sed -n '1s/^Calvoro \([^ ]*\) .*/\1/p' "$here/NEWS")
[ "$news" = "$version" ] || { echo "FAIL: NEWS begins with $news, the project is at $version"; failed=1; }
cited=$(sed -n 's/^version: "\(.*\)"$/\1/p' "$here/CITATION.cff")
[ "$cited" = "$version" ] || { echo "FAIL: CITATION.cff cites $cited, the project is at $version"; failed=1; }
for page in README.md docs/install.md; do
  stale=$(grep -o '_[0-9][0-9.]*_[a-z0-9]*\.deb' "$here/$page" | grep -v "^_${version}_" | head -n 1)
  [ -z "$stale" ] || { echo "FAIL: $page installs a package of another version: $stale"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "versions: $version everywhere"
exit "$failed"
