# The front door: `make run` and `make test` set up, build and go.

JOBS := $(shell nproc)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release -DCALVORO_WERROR=$(if $(CI),ON,OFF)
PREFIX ?= /usr/local

.PHONY: setup build native run test install screenshot clean

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# The core once more for this very processor: where it has fused multiply-add, the results
# must still be the same to the last bit.
native: setup
	cmake -S . -B build-native $(CMAKE_FLAGS) -DCALVORO_WINDOW=OFF -DCMAKE_CXX_FLAGS=-march=native
	cmake --build build-native -j $(JOBS)

run: build
	./build/calvoro

test: build native
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build-native --output-on-failure -j $(JOBS)

install: build
	cmake --install build --prefix $(PREFIX)

# The picture in the README, taken from the real program.
screenshot: build
	@scripts/setup.sh imagemagick
	scripts/screenshot.sh build/calvoro docs/screenshot.png

clean:
	rm -rf build build-native
