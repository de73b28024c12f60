#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, and only those that are missing.
#
#   setup.sh PURPOSE... [PACKAGE...]
#
# The purposes are the lists below: window (make run), build (make build), web (make web),
# fuzz (make fuzz), bench (what make bench adds to build and web) and test (make test). The
# lists of build, fuzz and test hold what each adds to the lists before it. Further packages
# may be named after the purposes. With --package, only what building the Debian packages
# needs: dpkg-dev and debian/control's Build-Depends.
set -euo pipefail

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another apt at work (an unattended upgrade on a fresh machine) holds the lock for a while:
# wait for it rather than fail.
wait=(-o DPkg::Lock::Timeout=600)
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" "$@"; }

if [ "${1:-}" = --package ]; then
  cd "$(dirname "$0")/.."
  if ! command -v dpkg-checkbuilddeps >/dev/null; then
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends dpkg-dev
  fi
  dpkg-checkbuilddeps 2>/dev/null && exit 0
  echo "setup: installing the build dependencies of the Debian packages"
  apt_get update -qq
  apt_get build-dep -y -qq --no-install-recommends ./
  exit 0
fi

# Building and running the window: a compiler, Qt and the window's font and icons.
window=(
  cmake g++ make
  qt6-base-dev libgl-dev  # Qt 6 Widgets, whose CMake files ask for OpenGL's headers
  qt6-wayland             # the window on a Wayland session; X11 needs nothing more
  fonts-liberation        # Liberation Sans Narrow, the window's font
  librsvg2-bin python3-pil  # the icons, rendered from their drawing
)
# The release build: every front end and every test program.
build=(
  libcli11-dev nlohmann-json3-dev help2man  # calvoro-table: arguments, JSON, manual pages
  libudunits2-dev  # output units other than SI
  libfmt-dev libfast-float-dev  # the texts of doubles where a C++ library has no to_chars
  python3-dev pybind11-dev python3-numpy  # the Python module
  libreoffice-dev  # unoidl-write and the office's types, which the Calc interface compiles against
  libgtest-dev libbenchmark-dev  # the tests and benchmarks
  libmpfr-dev  # the powers and logarithm checked against correctly rounded values
)
# The web page: the core as WebAssembly, and the accuracy page.
web=(
  cmake make emscripten python3-markdown
  libfmt-dev libfast-float-dev nlohmann-json3-dev libudunits2-dev  # headers the core reads
)
fuzz=(clang libclang-rt-14-dev)  # libFuzzer and the sanitizer runtimes
bench=(qemu-user python3-numba)  # the table on emulated CPUs of other kinds; the numba peer
# Running every test, on top of build, web and fuzz.
test=(
  qt6-qpa-plugins  # the offscreen platform
  weston  # a headless Wayland compositor
  locales  # the sources from which the tests compile a German locale
  xvfb xauth xdotool xclip
  at-spi2-core python3-pyatspi dbus-daemon libglib2.0-bin  # the window as a screen reader sees it
  orca speech-dispatcher  # and as one speaks it
  debhelper dpkg-dev lintian desktop-file-utils file  # the Debian package and its checks
  appstream appstream-compose  # its metadata, as a software centre composes it
  man-db  # the manual pages rendered as a reader sees them
  python3-pytest strace  # the module's and the table's tests; how many writes a table makes
  python3-pandas dh-python python3-setuptools  # the module's tables, and its Debian package
  python3-build python3-venv python3-mypy  # its wheel and types
  python3-dask python3-xarray python3-pint  # the arrays of its neighbours, which it gives back
  python3-matplotlib poppler-utils  # its plots, and a PDF renderer to check them
  pkg-config gfortran abi-dumper abi-compliance-checker  # libcalvoro's examples and its ABI
  libreoffice-calc-nogui python3-uno  # the Calc functions, and the tests' bridge to the office
  chromium  # a real browser for the web page
)
# Of the test stack, without what they recommend: the office in German, whose recommended
# office core would replace the one without a display.
test_alone=(libreoffice-l10n-de)

purposes=()
while [ $# -gt 0 ] && [[ $1 =~ ^(window|build|web|fuzz|bench|test)$ ]]; do
  purposes+=("$1")
  shift
done
[ ${#purposes[@]} -gt 0 ] || { echo "usage: setup.sh PURPOSE... [PACKAGE...] | --package" >&2; exit 2; }

packages=()
alone=()
recommends=(--no-install-recommends)
for purpose in "${purposes[@]}"; do
  case $purpose in
    build) packages+=("${window[@]}" "${build[@]}") ;;
    fuzz) packages+=("${window[@]}" "${build[@]}" "${fuzz[@]}") ;;
    # The test stack is installed as a desktop has it, recommended packages and all: the
    # screen reader and the office are tested as users run them.
    test) packages+=("${window[@]}" "${build[@]}" "${web[@]}" "${fuzz[@]}" "${test[@]}")
          alone+=("${test_alone[@]}")
          recommends=() ;;
    *) declare -n list=$purpose; packages+=("${list[@]}"); unset -n list ;;
  esac
done
packages+=("$@")
# The page's tests take their browser driver from npm; a Node.js from elsewhere than Debian
# brings its own npm, which Debian's would conflict with.
if [[ " ${purposes[*]} " == *" test "* ]] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing() {
  for p in $(printf '%s\n' "$@" | sort -u); do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing "${packages[@]}")
mapfile -t missing_alone < <(missing "${alone[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_alone[@]} -eq 0 ] && exit 0

apt_get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_get install -y -qq "${recommends[@]}" "${missing[@]}"
fi
if [ ${#missing_alone[@]} -gt 0 ]; then
  echo "setup: installing ${missing_alone[*]}"
  apt_get install -y -qq --no-install-recommends "${missing_alone[@]}"
fi
