# The README's commands. Plain `make` builds the release configuration into build/.
JOBS ?= $(shell nproc)
# Most tests spend their time waiting (timers, child processes, the web engine), so twice as many
# run at once as there are cores; the tests hold under that load.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
SOURCES = $(shell find src tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null)

.PHONY: all deps release run install uninstall test format check-format lint bench fuzz clean

all: release

deps:
	@scripts/install-deps

build/build.ninja:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKD_TESTS=OFF -DKD_BENCH=ON

release: deps build/build.ninja
	cmake --build build -j $(JOBS)

run: release
	@scripts/run build/bin/kaleidrop

# Installs the program, its tool, its desktop entry and its icon under PREFIX; `make uninstall`
# removes exactly those (build/install_manifest.txt says what they are).
PREFIX ?= $(HOME)/.local
install: release
	cmake --install build --prefix "$(PREFIX)"

uninstall:
	@scripts/uninstall build

build-test/build.ninja:
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKD_SANITIZE=ON -DKD_WERROR=ON

# The tests build with AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps check-format build-test/build.ninja
	scripts/include-check
	scripts/unity-clashes build-test
	cmake --build build-test -j $(JOBS)
	cd build-test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

format:
	clang-format -i $(SOURCES)

check-format:
	@clang-format --dry-run --Werror $(SOURCES) || { echo "Unformatted code: run 'make format'." >&2; exit 1; }

lint: build-test/build.ninja
	cmake --build build-test -j $(JOBS)
	clang-tidy -p $$(dirname $$(.ci/lint-database)) --quiet --extra-arg=-Wno-unknown-warning-option $(filter %.cpp,$(SOURCES))

# Runs the machine's reference first, then every benchmark program, then repeats the figure
# lines ("name: value ...") of all of them together below the tables, each rate with its ratio
# to the reference.
BENCH_OUTPUT = build/bench-output.txt
bench: SHELL := /bin/bash
bench: release
	@set -o pipefail; build/bench/bench_machine | tee $(BENCH_OUTPUT) || exit 1; \
	for b in build/bench/*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] && [ "$$b" != build/bench/bench_machine ] || continue; \
	  "$$b" | tee -a $(BENCH_OUTPUT) || exit 1; \
	done; \
	echo; echo "Figures:"; bench/figures $(BENCH_OUTPUT)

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
