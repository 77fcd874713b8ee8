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

# Browser tests are the files named *.browser.test.mjs, and everything under tests/workspace.
test-js:
	node --test $$(find tests/engine tests/imports -name '*.test.*' ! -name '*.browser.test.*' | sort)

test-browser:
	node --test $$(find tests/workspace -name '*.test.*'; find tests -name '*.browser.test.*' ! -path 'tests/workspace/*' | sort)

bench: build
	for b in bench/*.bench.*; do echo "== $$b"; node $$b || exit 1; done

clean:
	rm -rf build ui/vendor
