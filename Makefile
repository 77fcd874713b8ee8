# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: run test build setup setup-tests test-server test-js test-browser bench clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

setup:
	bash scripts/setup.sh

setup-tests:
	bash scripts/setup.sh --tests

build/Makefile: CMakeLists.txt
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null

build: setup build/Makefile
	cmake --build build -j $(JOBS)

run: build
	./build/pelivo

test: setup-tests build/Makefile
	cmake --build build -j $(JOBS)
	$(MAKE) --no-print-directory test-server test-js test-browser

# One group at a time (the set-up and build must have run once).
test-server:
	cd build && ctest --output-on-failure -j $(JOBS)
	node --test tests/server

test-js:
	node --test tests/engine tests/imports

test-browser:
	node --test tests/workspace

bench: build
	bash bench/run-all.sh

clean:
	rm -rf build ui/vendor
