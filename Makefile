# Every target first installs the Debian packages that it needs and that are missing.

SOURCES = $(shell find src tests bench fuzz examples -name '*.cpp' -o -name '*.h')
FUZZ_SECONDS ?= 60

.PHONY: all demo example test bench sanitize fuzz lint format check-format clean

all:
	tools/install-packages build
	cmake --preset release
	cmake --build --preset release

demo:
	tools/install-packages build
	cmake --preset release
	cmake --build --preset release --target QRABVOL sample_installation restore_and_compare
	examples/demo

example:
	tools/install-packages build
	cmake --preset release
	cmake --build --preset release --target sample_installation browse_documents
	examples/browse

test:
	tools/install-packages build test
	cmake --preset release
	cmake --build --preset release --target all tests
	ctest --preset release -j $$(nproc)

bench:
	tools/install-packages build test bench
	cmake --preset release
	cmake --build --preset release --target all benchmarks
	status=0; for benchmark in build/release/bench/*_bench; do $$benchmark || status=1; done; exit $$status

sanitize:
	tools/install-packages build test
	cmake --preset sanitize
	cmake --build --preset sanitize --target all tests
	ctest --preset sanitize -j $$(nproc)

fuzz:
	tools/install-packages build fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzzers
	tools/run-fuzzers build/fuzz/fuzz $(FUZZ_SECONDS)

lint: check-format
	tools/install-packages build lint
	cmake --preset release
	run-clang-tidy-16 -quiet -p build/release -extra-arg=-Wno-unknown-warning-option '$(CURDIR)/src/'

format:
	tools/install-packages format
	@clang-format -i $(SOURCES)

check-format:
	tools/install-packages format
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
