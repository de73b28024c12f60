#!/usr/bin/env bash
# The Debian package as a user receives it: its dependencies, its files, lintian's verdict,
# calvoro-table run from the unpacked package, and the Python module imported from its own.
# Then libcalvoro: its SONAME, exports and symbols, and the examples in four languages built
# with only what the two library packages install, run, and checked against calvoro-table.
# Last libreoffice-calvoro: its dependencies, none of them Python, and the Calc functions from
# the unpacked package, as LibreOffice finds bundled extensions. And calvoro-web: the page's files where the README
# says, the page in one file whole, and lintian's verdict.
# Usage: package_test.sh CALVORO.deb PYTHON3-CALVORO.deb LIBCALVORO1.deb LIBCALVORO-DEV.deb
#   LIBREOFFICE-CALVORO.deb CALVORO-WEB.deb
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
pydeb=$(realpath "$2")
libdeb=$(realpath "$3")
devdeb=$(realpath "$4")
calcdeb=$(realpath "$5")
webdeb=$(realpath "$6")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

depends=$(dpkg-deb -f "$deb" Depends)
# libudunits2-0 is opened only when units other than SI are asked for, so no tool finds it.
for library in libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 libc6 libudunits2-0; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for file in usr/bin/calvoro usr/bin/calvoro-table usr/share/man/man1/calvoro.1.gz \
  usr/share/man/man1/calvoro-table.1.gz usr/share/doc/calvoro/copyright \
  usr/share/applications/org.calvoro.Calvoro.desktop \
  usr/share/metainfo/org.calvoro.Calvoro.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/calvoro.svg usr/share/doc/calvoro/accuracy.md \
  usr/share/doc/calvoro/accuracy.png; do
  [ -e "$root/$file" ] || fail "missing /$file"
done
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/calvoro.png
  [ "$(file -b "$icon" 2>&1 | grep -o '[0-9]* x [0-9]*')" = "$size x $size" ] ||
    fail "no $size x $size icon: $(file -b "$icon" 2>&1)"
done
for program in "$root"/usr/bin/*; do
  readelf -d "$program" | grep -qE 'RPATH|RUNPATH' && fail "$(basename "$program") has a RUNPATH"
done

out=$("$root/usr/bin/calvoro-table" water 300 --format csv) || fail "calvoro-table exits $?"
grep -q '^Water,300,300,996.0883367,8.3283397e-4,' <<<"$out" || fail "calvoro-table wrote: $out"
out=$("$root/usr/bin/calvoro-table" water 300 --format csv --output-units engineering) ||
  fail "calvoro-table --output-units exits $?"
grep -q '^Water,300,26.85,996.0883367,0.832834,' <<<"$out" || fail "calvoro-table wrote: $out"

desktop-file-validate "$root/usr/share/applications/org.calvoro.Calvoro.desktop" ||
  fail "desktop entry"
appstreamcli validate --pedantic --no-net \
  "$root/usr/share/metainfo/org.calvoro.Calvoro.metainfo.xml" >"$work/appstream" 2>&1 ||
  fail "metainfo: $(cat "$work/appstream")"
# Nothing in it points to an address that cannot be reached.
grep -q 'https\?://' "$root/usr/share/metainfo/org.calvoro.Calvoro.metainfo.xml" &&
  fail "the metainfo names an address: $(grep -o 'https\?://[^<]*' "$root/usr/share/metainfo/org.calvoro.Calvoro.metainfo.xml")"
# What a software centre lists: the catalog that AppStream composes from the package's files
# holds the component with its icon at 64 and 128 pixels.
appstreamcli compose --no-net --origin=calvoro --result-root="$work/catalog" "$root" \
  >"$work/compose" 2>&1 || fail "appstreamcli compose: $(cat "$work/compose")"
catalog=$(zcat "$work/catalog/usr/share/swcatalog/xml/calvoro.xml.gz" 2>/dev/null)
grep -qi 'error' "$work/compose" && fail "appstreamcli compose reported: $(cat "$work/compose")"
for want in '<id>org.calvoro.Calvoro</id>' '<icon type="cached" width="64" height="64">' \
  '<icon type="cached" width="128" height="128">'; do
  grep -qF "$want" <<<"$catalog" || fail "the composed catalog lacks $want: $(cat "$work/compose")"
done
lintian --display-info --fail-on error,warning,info "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"

# The module: Depends computed from its metadata, pandas and matplotlib only suggested, and the
# same doubles as the table program from the unpacked files, for Debian's interpreter.
depends=$(dpkg-deb -f "$pydeb" Depends)
for package in python3-numpy python3 libstdc++6 libudunits2-0; do
  grep -q "\b$package\b" <<<"$depends" || fail "python3-calvoro Depends lacks $package: $depends"
done
# import calvoro needs NumPy alone; the plots and the tables are suggested, so that a default
# install for the Calc functions stays light.
for package in python3-matplotlib python3-pandas; do
  grep -q "\b$package\b" <<<"$(dpkg-deb -f "$pydeb" Suggests)" ||
    fail "python3-calvoro does not suggest $package"
  grep -q "\b$package\b" <<<"$depends $(dpkg-deb -f "$pydeb" Recommends)" &&
    fail "python3-calvoro depends on or recommends $package"
done
dpkg-deb -x "$pydeb" "$work/py"
got=$(cd "$work" && PYTHONPATH="$work/py/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
  'import calvoro; print(calvoro.__version__, calvoro.properties("water", 300.0).rho)') ||
  fail "import calvoro from the package"
[ "$got" = "$(dpkg-deb -f "$pydeb" Version) 996.0883367447552" ] || fail "the module said: $got"
for file in usr/bin/calvoro-plot usr/share/man/man1/calvoro-plot.1.gz; do
  [ -e "$work/py/$file" ] || fail "python3-calvoro lacks /$file"
done
(cd "$work" && PYTHONPATH="$work/py/usr/lib/python3/dist-packages" \
  "$work/py/usr/bin/calvoro-plot" water mu -o "$work/plot.png") || fail "calvoro-plot exits $?"
[ "$(head -c 4 "$work/plot.png" | tail -c 3)" = PNG ] || fail "calvoro-plot wrote no PNG"
lintian --display-info --fail-on error,warning,info "$pydeb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"

grep -q '\bpython3-calvoro\b' <<<"$(dpkg-deb -f "$deb" Suggests)" ||
  fail "calvoro does not suggest python3-calvoro"

# The autopkgtest, as its runner would run it on the installed packages: here on the unpacked
# ones, from a folder of its own, with its own HOME.
mkdir "$work/autopkgtest" "$work/home"
(cd "$work/autopkgtest" && HOME="$work/home" AUTOPKGTEST_TMP="$work/autopkgtest" \
  PATH="$root/usr/bin:$work/py/usr/bin:/usr/bin:/bin" \
  PYTHONPATH="$work/py/usr/lib/python3/dist-packages" \
  sh "$here/../debian/tests/installed-programs") >"$work/autopkgtest.log" 2>&1 ||
  fail "debian/tests/installed-programs: $(cat "$work/autopkgtest.log")"

# libcalvoro, as a program that links it finds it: unpacked together into one root.
lib=$work/lib
dpkg-deb -x "$libdeb" "$lib"
dpkg-deb -x "$devdeb" "$lib"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=$lib/usr/lib/$multiarch
[ "$(readelf -d "$libdir/libcalvoro.so.1" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" = libcalvoro.so.1 ] ||
  fail "libcalvoro's SONAME: $(readelf -d "$libdir/libcalvoro.so.1" | grep SONAME)"
[ "$(readlink "$libdir/libcalvoro.so")" = libcalvoro.so.1 ] || fail "libcalvoro.so does not link to the SONAME"
# Only the interface is exported, each symbol at the version node.
exported=$(nm -D --defined-only "$libdir/libcalvoro.so.1" | awk '{print $3}' | sort)
grep -vE '^calvoro_.*@@CALVORO_1(\.[0-9]+)?$|^CALVORO_1(\.[0-9]+)?$' <<<"$exported" &&
  fail "libcalvoro exports more than calvoro_*"
[ "$(grep -c '^calvoro_' <<<"$exported")" -eq "$(grep -c '^ calvoro_' "$here/../debian/libcalvoro1.symbols")" ] ||
  fail "the exports differ from debian/libcalvoro1.symbols: $exported"
for package in "$libdeb" "$devdeb"; do
  lintian --display-info --fail-on error,warning,info "$package" >"$work/lintian" 2>&1 ||
    fail "lintian: $(cat "$work/lintian")"
done

examples=$lib/usr/share/doc/libcalvoro-dev/examples
for example in example.c example.cpp example.f90 example.py CMakeLists.txt; do
  [ -f "$examples/$example" ] || fail "libcalvoro-dev lacks /usr/share/doc/libcalvoro-dev/examples/$example"
done
export PKG_CONFIG_PATH=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$lib
export LD_LIBRARY_PATH=$libdir
mkdir "$work/examples"
# The -dev package's autopkgtest builds and runs its examples, here on the unpacked files.
(cd "$work/examples" && AUTOPKGTEST_TMP="$work/examples" CALVORO_EXAMPLES="$examples" \
  CALVORO_PREFIX="$lib/usr" sh "$here/../debian/tests/library-examples") >"$work/examples.log" 2>&1 ||
  fail "debian/tests/library-examples: $(cat "$work/examples.log")"
cd "$work/examples" || exit 1
/usr/bin/python3 "$examples/example.py" >py.out || fail "the Python example exits $?"
/usr/bin/python3 "$here/library_examples.py" "$root/usr/bin/calvoro-table" c.out cpp.out f.out py.out ||
  fail "the examples' numbers are not calvoro-table's"
# The C programs of the README and of docs/library.md, as a reader copies them: the README's
# prints what its comment says, the library page's the values of calvoro-table --exact.
/usr/bin/python3 -c 'import re, sys
for page, out in zip(sys.argv[1:3], ("readme.c", "library.c")):
    text = open(page, encoding="utf-8").read()
    open(out, "w").write(re.search(r"^```c\n(.*?)^```", text, re.S | re.M).group(1))' \
  "$here/../README.md" "$here/../docs/library.md"
for program in readme library; do
  # shellcheck disable=SC2046
  gcc -std=c11 -Wall -Wextra -Werror "$program.c" $(pkg-config --cflags --libs calvoro) -o "$program" &&
    ./"$program" >"$program.out" || fail "the $program page's C program: $(cat "$program.out" 2>&1)"
done
promised=$(sed -n 's|.*/\* \(rho [^*]*\) \*/.*|\1|p' readme.c)
[ -n "$promised" ] && [ "$(cat readme.out)" = "$promised" ] ||
  fail "the README's C program prints $(cat readme.out), its comment says '$promised'"
grep -q '^20 C: rho 997.7847355294798 kg/m^3' library.out ||
  fail "docs/library.md's C program: $(cat library.out)"
cd "$work" || exit 1

unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR LD_LIBRARY_PATH
# The functions are a component in Calc's process: the office's UNO libraries, and no Python.
calc_depends=$(dpkg-deb -f "$calcdeb" Depends)
for package in libreoffice-calc libuno-cppu3 libuno-sal3 libstdc++6; do
  grep -q "\b$package\b" <<<"$calc_depends" || fail "libreoffice-calvoro does not depend on $package"
done
grep -q "python" <<<"$calc_depends" && fail "libreoffice-calvoro depends on Python: $calc_depends"
dpkg-deb -x "$calcdeb" "$work/calc"
extensions=$work/calc/usr/lib/libreoffice/share/extensions
[ -f "$extensions/calvoro/CalcAddIns.xcu" ] || fail "libreoffice-calvoro lacks the bundled extension"
lintian --display-info --fail-on error,warning,info "$calcdeb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"
/usr/bin/python3 "$here/calc_test.py" "$extensions" "$root/usr/bin/calvoro-table" \
  "$work/py/usr/lib/python3/dist-packages" C || fail "the Calc functions of the package"

dpkg-deb -x "$webdeb" "$work/web"
for file in index.html page.js calvoro.css calvoro-core.js calvoro-core.wasm calvoro.html \
  accuracy.html accuracy.png calvoro.svg; do
  [ -s "$work/web/usr/share/calvoro/web/$file" ] || fail "calvoro-web lacks /usr/share/calvoro/web/$file"
done
# The page in one file carries its core: it loads nothing beside it.
grep -q 'data:application/octet-stream;base64,AGFzbQ' "$work/web/usr/share/calvoro/web/calvoro.html" ||
  fail "calvoro.html does not hold its WebAssembly"
lintian --display-info --fail-on error,warning,info "$webdeb" >"$work/lintian" 2>&1 ||
  fail "lintian on calvoro-web: $(cat "$work/lintian")"

[ "$failed" -eq 0 ] && echo "package: 6 passed, 0 failed"
exit "$failed"
