# The two set-up commands of the README, and the project's other chores.
.PHONY: all deps build run docs test test-unit test-default test-release test-sanitize test-tsan fuzz fuzz-smoke bench screenshot package format tidy clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	build/default/app/integrale

# The HTML reference of the Python module, into build/default/docs/html.
docs: deps
	cmake --preset default
	cmake --build --preset default --target integrale_python_docs

# The fuzzers run first, and the time of each stage closes the output.
test:
	@scripts/timed-stages "$(MAKE)" deps fuzz-smoke test-default test-release test-sanitize test-tsan

# The tests of a preset run side by side, one a core; the tests that share something (the X
# display, the screen reader) or take every core (clang-tidy) say so to the test runner.
CTEST_JOBS ?= $(shell nproc)

# The unit and offscreen tests alone, without the lint and the end-to-end tests: seconds.
test-unit: deps
	cmake --preset default
	cmake --build --preset default
	ctest --preset unit --parallel $(CTEST_JOBS)

test-default:
	cmake --preset default
	cmake --build --preset default
	ctest --preset default --parallel $(CTEST_JOBS)

# The build type of packagers and users: it must build, and its unit tests are cheap.
test-release:
	cmake --preset release
	cmake --build --preset release
	ctest --preset release --parallel $(CTEST_JOBS)

test-sanitize:
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize --parallel $(CTEST_JOBS)

# ThreadSanitizer on the tests of the pool, the rules, the batch tool and the module's cases.
test-tsan:
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan --parallel $(CTEST_JOBS)

FUZZ_SECONDS ?= 600
fuzz-smoke fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzzers $(if $(filter fuzz,$@),$(FUZZ_SECONDS),30)

# Every figure of docs/performance.md, measured in one run on a release build; the start-up rows
# close its table, the notes follow it.
BENCH_REPETITIONS ?= 5
bench: deps
	cmake --preset release
	cmake --build --preset release --target integrale_bench integrale integrale_minimal_window integrale_map_probe \
	  integrale-cli integrale_python integrale_rule_cases_loop integrale_accuracy_probe
	build/release/bench/integrale_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	  --benchmark_report_aggregates_only=true --report=docs/performance.md
	bench/startup.sh build/release >> docs/performance.md
	bench/batch_memory.sh build/release/tools/integrale-cli >> docs/performance.md
	build/release/bench/integrale_accuracy_probe >> docs/performance.md
	PYTHONPATH=build/release/python/site /usr/bin/python3 bench/python_bench.py \
	  build/release/tools/integrale-cli build/release/bench/integrale_rule_cases_loop \
	  $(BENCH_REPETITIONS) >> docs/performance.md
	PYTHONPATH=build/release/python/site /usr/bin/python3 bench/quad_bench.py \
	  $(BENCH_REPETITIONS) >> docs/performance.md
	PYTHONPATH=build/release/python/site /usr/bin/python3 bench/truth_probe.py >> docs/performance.md
	cat bench/performance_notes.md >> docs/performance.md

screenshot: build
	scripts/screenshot build/default/app/integrale docs/integrale.png

package: build
	cmake --build --preset default --target package

clean:
	rm -rf build
