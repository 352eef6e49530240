# The README's commands. Plain `make` builds the release configuration into build/.
JOBS ?= $(shell nproc)
SOURCES = $(shell find src tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null)

.PHONY: all deps release run test format check-format lint bench fuzz clean

all: release

deps:
	@scripts/install-deps

build/build.ninja:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKD_TESTS=OFF -DKD_BENCH=ON

release: deps build/build.ninja
	cmake --build build -j $(JOBS)

run: release
	@scripts/run build/bin/kaleidrop

build-test/build.ninja:
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKD_SANITIZE=ON -DKD_WERROR=ON

# The tests build with AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps check-format build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	cd build-test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

format:
	clang-format -i $(SOURCES)

check-format:
	@clang-format --dry-run --Werror $(SOURCES) || { echo "Unformatted code: run 'make format'." >&2; exit 1; }

lint: build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	clang-tidy -p build-test --quiet --extra-arg=-Wno-unknown-warning-option $(filter %.cpp,$(SOURCES))

# Runs every benchmark program, then repeats the figure lines ("name: value ...") of all
# of them together so they are found below the tables.
BENCH_OUTPUT = build/bench-output.txt
bench: SHELL := /bin/bash
bench: release
	@set -o pipefail; : > $(BENCH_OUTPUT); \
	for b in build/bench/*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  "$$b" | tee -a $(BENCH_OUTPUT) || exit 1; \
	done; \
	echo; echo "Figures:"; sed -e 's/\x1b\[[0-9;]*m//g' $(BENCH_OUTPUT) | grep -E '^[a-z][a-z0-9 ._-]*: '

FUZZ_SECONDS ?= 600
build-fuzz/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKD_FUZZ=ON -DKD_TESTS=OFF

# Runs each fuzz target for FUZZ_SECONDS seconds.
fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@for f in build-fuzz/fuzz/*; do [ -f "$$f" ] && [ -x "$$f" ] || continue; mkdir -p build-fuzz/corpus/$$(basename $$f); \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -timeout=10 build-fuzz/corpus/$$(basename $$f) fuzz/corpus/$$(basename $$f) || exit 1; done

clean:
	rm -rf build build-test build-fuzz
