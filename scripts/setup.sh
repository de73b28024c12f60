#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
# Further packages may be named as arguments. With --package, only what building the Debian
# packages needs: dpkg-dev and debian/control's Build-Depends.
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
    apt_get install -y -qq dpkg-dev
  fi
  dpkg-checkbuilddeps 2>/dev/null && exit 0
  echo "setup: installing the build dependencies of the Debian packages"
  apt_get update -qq
  apt_get build-dep -y -qq ./
  exit 0
fi

packages=(
  cmake g++ make
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes
  qt6-base-dev qt6-qpa-plugins libgl-dev
  qt6-wayland weston  # the window on a Wayland session, and a headless compositor to test it
  fonts-liberation  # Liberation Sans Narrow, the window's font
  locales           # the sources from which the tests compile a German locale
  xvfb xauth xdotool xclip
  at-spi2-core python3-pyatspi dbus-daemon libglib2.0-bin  # the window as a screen reader sees it
  orca speech-dispatcher  # and as one speaks it
  librsvg2-bin python3-pil  # the icons, rendered from their drawing
  libcli11-dev nlohmann-json3-dev help2man  # calvoro-table: arguments, JSON, man page
  libmpfr-dev  # the powers and logarithm checked against correctly rounded values
  libfmt-dev libfast-float-dev  # the texts of doubles where a C++ library has no to_chars
  libudunits2-dev  # output units other than SI
  debhelper dpkg-dev lintian desktop-file-utils file  # the Debian package and its checks
  appstream appstream-compose  # its metadata, as a software centre composes it
  man-db  # the manual pages rendered as a reader sees them
  python3-dev pybind11-dev python3-numpy python3-pytest  # the Python module and its tests
  strace  # how many writes calvoro-table makes
  python3-pandas dh-python python3-setuptools  # its tables, and its Debian package
  python3-build python3-venv python3-mypy python3-dask  # its wheel, types and chunked arrays
  python3-matplotlib poppler-utils  # its plots, and a PDF renderer to check them
  pkg-config gfortran abi-dumper abi-compliance-checker  # libcalvoro's examples and its ABI
  libreoffice-calc-nogui libreoffice-script-provider-python python3-uno  # the Calc functions,
  libreoffice-dev  # and unoidl-write, which compiles their interface
  emscripten python3-markdown  # the web page: the core as WebAssembly, the accuracy page
  chromium  # and a real browser to test it in
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
apt_get update -qq
apt_get install -y -qq "${missing[@]}"
