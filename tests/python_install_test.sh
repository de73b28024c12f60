#!/usr/bin/env bash
# The module installed as Python users install it, each run from a folder of its own with no
# PYTHONPATH:
# - `python3 -m build --wheel` and `--sdist`, and `pip install .` from the source tree, into a
#   fresh venv with Debian's packages, then the module's own tests against that install;
# - `make install`'s layout: below the user's base (~/.local) where python3 finds it, and below
#   another prefix, where calvoro-plot names the folder to give it.
# Usage: python_install_test.sh CALVORO-TABLE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(dirname "$here")
table=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3
unset PYTHONPATH
export PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
fail() { echo "FAIL: $*"; exit 1; }

# The wheel: built once, its build folder kept for pip's build of the same tree.
"$python" -m build --wheel --no-isolation --outdir "$work/dist" \
  -C build-dir="$work/build" "$source" >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; fail "python3 -m build --wheel failed"; }
wheel=$(echo "$work"/dist/calvoro-*.whl)
[ -f "$wheel" ] || fail "no wheel in $work/dist"

# Its RECORD names every member with its digest and size, and nothing else.
"$python" - "$wheel" <<'PY' || fail "the wheel's RECORD is wrong"
import base64, hashlib, sys, zipfile
wheel = zipfile.ZipFile(sys.argv[1])
(record,) = [n for n in wheel.namelist() if n.endswith(".dist-info/RECORD")]
rows = [line.split(",") for line in wheel.read(record).decode().splitlines()]
assert sorted(r[0] for r in rows) == sorted(wheel.namelist()), "RECORD and members differ"
for name, digest, size in rows:
    if name == record:
        assert (digest, size) == ("", "")
        continue
    data = wheel.read(name)
    good = "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    assert (digest, int(size)) == (good, len(data)), name
needed = {"calvoro/py.typed", "calvoro/_core.pyi", "calvoro/_result.pyi"}
assert needed <= set(wheel.namelist()), needed - set(wheel.namelist())
info = record.rsplit("/", 1)[0]
assert "calvoro-plot = calvoro._plot_command:main" in wheel.read(f"{info}/entry_points.txt").decode()
assert "Requires-Dist: numpy" in wheel.read(f"{info}/METADATA").decode()
PY

# The sdist: named and described with the version the wheel has, the project's.
"$python" -m build --sdist --no-isolation --outdir "$work/sdist" "$source" >"$work/sdist.log" 2>&1 ||
  { tail -30 "$work/sdist.log"; fail "python3 -m build --sdist failed"; }
version=$(basename "$wheel" | cut -d- -f2)
sdist=$work/sdist/calvoro-$version.tar.gz
[ -f "$sdist" ] || fail "the sdist is $(ls "$work/sdist"), not calvoro-$version.tar.gz"
tar -xOzf "$sdist" "calvoro-$version/PKG-INFO" | grep -qx "Version: $version" ||
  fail "the sdist's PKG-INFO does not say Version: $version"

# A venv of Debian's python3 that sees Debian's NumPy, matplotlib, pandas and pytest.
"$python" -m venv --system-site-packages "$work/venv"
venv=$work/venv/bin
"$venv/pip" install -q --no-deps "$wheel" || fail "pip install of the wheel failed"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
where=$("$venv/python" -c 'import calvoro; print(calvoro.__file__)')
case $where in "$work/venv/lib/"*) ;; *) fail "calvoro imported from $where, not the venv" ;; esac
"$venv/calvoro-plot" --version >/dev/null || fail "the venv's calvoro-plot does not run"
CALVORO_TABLE=$table CALVORO_PLOT=$venv/calvoro-plot \
  "$venv/python" -m pytest -q -p no:cacheprovider "$source/tests/python" ||
  fail "the module's tests fail against the installed wheel"
"$venv/pip" uninstall -q -y calvoro
[ ! -e "$venv/calvoro-plot" ] || fail "pip uninstall left calvoro-plot"

# pip install . from the source tree, as its README says.
"$venv/pip" install -q --no-build-isolation --config-settings build-dir="$work/build" \
  "$source" >"$work/pip.log" 2>&1 || { tail -30 "$work/pip.log"; fail "pip install . failed"; }
"$venv/python" -c 'import calvoro; assert calvoro.properties("water", 300.0).rho == 996.0883367447552' ||
  fail "pip install . gave a module that does not compute"

# make install's layout below a user's base, found by Debian's python3 as that user's.
home=$work/home
HOME=$home cmake -S "$source" -B "$work/build" -DCALVORO_PYTHON_DIR= \
  -DCMAKE_INSTALL_PREFIX="$home/.local" >/dev/null
HOME=$home cmake --install "$work/build" --component python >/dev/null
found=$(HOME=$home "$python" -c 'import calvoro; print(calvoro.__file__)') || true
[ "$found" = "$home/.local/lib/python3.11/site-packages/calvoro/__init__.py" ] ||
  fail "below ~/.local the module went to $found"
# Below any other prefix, where /usr/local's dist-packages would be.
cmake -S "$source" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$work/local" >/dev/null
cmake --install "$work/build" --component python >/dev/null
[ -f "$work/local/lib/python3.11/dist-packages/calvoro/__init__.py" ] ||
  fail "below another prefix the module is not in dist-packages"
# calvoro-plot installed there too, which python3 does not search: one line that names the
# folder to give it, and no traceback.
mkdir -p "$work/local/bin" && cp "$source/python/calvoro-plot" "$work/local/bin/"
status=0
(cd "$work" && "$work/local/bin/calvoro-plot" --version) >"$work/plot.out" 2>&1 || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/plot.out")" -eq 1 ] &&
  grep -q "PYTHONPATH=$work/local/lib/python3.11/dist-packages\$" "$work/plot.out" ||
  fail "calvoro-plot below another prefix exits $status with: $(cat "$work/plot.out")"
PYTHONPATH=$work/local/lib/python3.11/dist-packages "$work/local/bin/calvoro-plot" --version >/dev/null ||
  fail "calvoro-plot does not run with the PYTHONPATH it names"
echo "python install test: the wheel, pip install . and make install's layouts all import"
