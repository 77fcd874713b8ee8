# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: run test build setup setup-tests test-server test-js test-browser test-fuzz fuzz fuzz-build bench clean windows test-windows

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

setup:
	bash scripts/setup.sh

setup-tests:
	bash scripts/setup.sh --tests

# expat and libzip are built once from Debian's sources into build/deps: Debian's libzip loads
# libcrypto and libbz2, which the program never uses, and loading them was most of its start-up.
# Without the sources (no network, say) the build uses Debian's libraries.
build/Makefile: CMakeLists.txt
	bash scripts/build-static-deps.sh native build/deps \
	  || echo "Nie udało się zbudować expat i libzip ze źródeł; używam bibliotek systemu." >&2
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPELIVO_DEPS_PREFIX=$(CURDIR)/build/deps/native >/dev/null

build: setup build/Makefile
	cmake --build build -j $(JOBS)

run: build
	./build/pelivo

test: setup-tests build/Makefile
	cmake --build build -j $(JOBS)
	$(MAKE) --no-print-directory test-server test-js test-browser test-fuzz test-windows

# One group at a time (the set-up and build must have run once).
test-server:
	cd build && ctest --output-on-failure -j $(JOBS)
	node --test tests/server

# Browser tests are the files named *.browser.test.mjs, and everything under tests/workspace.
test-js:
	node --test $$(find tests/engine tests/imports -name '*.test.*' ! -name '*.browser.test.*' | sort)

test-browser:
	node --test $$(find tests/workspace -name '*.test.*'; find tests -name '*.browser.test.*' ! -path 'tests/workspace/*' | sort)

# The fuzz targets of tests/fuzz, built with clang and the sanitizers in their own directory.
# `make fuzz` runs each for FUZZ_SECONDS (default 60); `make fuzz FUZZ_TARGETS="json_check"` runs
# only those. The smoke run of `make test` gives each about 15 seconds.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

build-fuzz/Makefile: CMakeLists.txt tests/fuzz/CMakeLists.txt
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELIVO_FUZZ=ON >/dev/null

fuzz-build: build-fuzz/Makefile
	cmake --build build-fuzz --target fuzz_targets -j $(JOBS)

fuzz: setup-tests fuzz-build
	bash tests/fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

test-fuzz: fuzz-build
	bash tests/fuzz/run.sh 15

# The Windows program, cross-built here: build-windows/pelivo.exe, then in dist/ the installer and
# the portable zip. expat and libzip are built once from Debian's sources into build-windows/deps.
VERSION := $(shell grep -m1 -o 'pelivo VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)

windows: setup
	bash scripts/setup-windows.sh
	bash scripts/build-static-deps.sh windows build-windows/deps
	cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DPELIVO_DEPS_PREFIX=$(CURDIR)/build-windows/deps/windows >/dev/null
	cmake --build build-windows -j $(JOBS)
	bash scripts/package-windows.sh $(VERSION)

# The server's HTTP tests against pelivo.exe under Wine, then the installer.
test-windows: windows
	bash tests/windows/run.sh

bench: build
	bash scripts/setup.sh --bench
	for b in bench/*.bench.*; do echo "== $$b"; node $$b || exit 1; done

clean:
	rm -rf build build-fuzz build-windows dist ui/vendor
