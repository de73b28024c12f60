# The front door: `make run` and `make test` set up, build and go.

JOBS := $(shell nproc)
# The builds are CMakePresets.json's; CI makes every warning an error.
WERROR := -DCALVORO_WERROR=$(if $(CI),ON,OFF)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60

# Sanitizer findings stop the program; the one suppression file names what is not ours.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1

.PHONY: accuracy build window native clang sanitize fuzz-build web run test fuzz bench install \
  uninstall package screenshot plot clean

# Each target installs the Debian packages of its own purpose (scripts/setup.sh), no more.
build:
	@scripts/setup.sh build
	cmake --preset release $(WERROR)
	cmake --build build -j $(JOBS)

# The core once more for this very processor: where it has fused multiply-add, the results
# must still be the same to the last bit.
native:
	@scripts/setup.sh build
	cmake --preset native $(WERROR)
	cmake --build build-native -j $(JOBS)

# And with the other compiler: a rewrite of the arithmetic that only one of them makes shows.
clang:
	@scripts/setup.sh build clang
	cmake --preset clang $(WERROR)
	cmake --build build-clang -j $(JOBS)

sanitize:
	@scripts/setup.sh build
	cmake --preset sanitize $(WERROR)
	cmake --build build-asan -j $(JOBS)

fuzz-build:
	@scripts/setup.sh fuzz
	cmake --preset fuzz $(WERROR)
	cmake --build build-fuzz -j $(JOBS)

# The web page: the core compiled to WebAssembly by Debian's emscripten, into build/web/.
web:
	@scripts/setup.sh web
	cmake --preset web $(WERROR)
	cmake --build --preset web -j $(JOBS)

# The window alone, in build-window/: Qt and a compiler are all it needs.
window:
	@scripts/setup.sh window
	cmake --preset window $(WERROR)
	cmake --build build-window -j $(JOBS)

run: window
	./build-window/calvoro

# The test stack first, in one install, then every build; the window's own build too, so that
# make run cannot break unseen.
test:
	@scripts/setup.sh test
	$(MAKE) build window native clang sanitize fuzz-build web
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build-native --output-on-failure -j $(JOBS)
	ctest --test-dir build-clang --output-on-failure -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir build-asan --output-on-failure -j $(JOBS)
	tests/web/run.sh build/web build/web_commands build/calvoro-table
	scripts/fuzz.sh 10
	scripts/package.sh
	tests/package_test.sh calvoro_*.deb python3-calvoro_*.deb libcalvoro1_*.deb libcalvoro-dev_*.deb \
	  libreoffice-calvoro_*.deb calvoro-web_*.deb

fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Speed and memory, each beside its floor measured in the same run.
# qemu-user runs the table on emulated CPUs of other kinds, to compare their doubles.
bench: build web
	@scripts/setup.sh bench
	bench/run.sh build

# Built by hand as the Debian package is built: without the tests, with dpkg-buildflags'
# hardening (fortify, the stack protector, relocations read-only and bound at load). It
# installs what building needs, the packages' build dependencies, not the test stack.
BUILDFLAG = $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1))
install:
	@scripts/setup.sh --package
	cmake -S . -B build-install -DCMAKE_BUILD_TYPE=None -DCALVORO_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DCMAKE_CXX_FLAGS="$(call BUILDFLAG,CPPFLAGS) $(call BUILDFLAG,CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(call BUILDFLAG,LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$(call BUILDFLAG,LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$(call BUILDFLAG,LDFLAGS)"
	cmake --build build-install -j $(JOBS)
	cmake --install build-install --prefix $(PREFIX)

# Removes the files that the last `make install` listed, and the module's own folders with the
# bytecode Python left in them; the folders it shares with other programs stay.
uninstall:
	@test -f build-install/install_manifest.txt || \
	  { echo "uninstall: nothing was installed from this tree by make install" >&2; exit 1; }
	xargs -d '\n' rm -f -- <build-install/install_manifest.txt
	sed -n 's|/calvoro/[^/]*\.py$$|/calvoro/__pycache__|p' build-install/install_manifest.txt | \
	  sort -u | xargs -d '\n' -r rm -rf --
	sed -n 's|/calvoro/[^/]*$$|/calvoro|p; s|/\(calvoro-[^/]*\.dist-info\)/[^/]*$$|/\1|p; s|/cmake/Calvoro/[^/]*$$|/cmake/Calvoro|p' \
	  build-install/install_manifest.txt | sort -u | xargs -d '\n' -r rmdir --ignore-fail-on-non-empty --
	rm -f build-install/install_manifest.txt

# calvoro, python3-calvoro, libcalvoro1 and libcalvoro-dev _<version>_<arch>.deb in this folder;
# install them with sudo apt install ./calvoro_*.deb ./python3-calvoro_*.deb (and the libraries')
package:
	@scripts/setup.sh --package
	scripts/package.sh

# The picture in the README, taken from the real program.
screenshot: build
	@scripts/setup.sh build xvfb xauth imagemagick
	scripts/screenshot.sh build/calvoro docs/screenshot.png

# The plot of docs/python.md, drawn by calvoro-plot from the build tree.
plot: build
	@scripts/setup.sh build python3-matplotlib
	PYTHONPATH=$(CURDIR)/build/python build/calvoro-plot water,glycol,glycol50,glycol30 mu \
	  --unit c --from 0 --to 100 --points 201 --log-y -o docs/viscosity.png

# The README's and docs/accuracy.md's deviations from the reference, and their figure.
accuracy: build
	@scripts/setup.sh build python3-matplotlib
	PYTHONPATH=$(CURDIR)/build/python /usr/bin/python3 scripts/accuracy.py

clean:
	rm -rf build build-window build-core build-native build-clang build-asan build-fuzz build-web build-install build-wheel \
	  *calvoro*_*.deb
