# Two commands: `make run` (set up, build, start the demo) and `make test`
# (set up, build, run every test). `make bench` runs the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)
# Tests run two per core: a third of the test phase's time is spent waiting
# (on the database servers, the browser, time-outs), which another test fills.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# Release is -O2 without debug information; TYPE=RelWithDebInfo for a debugger.
TYPE ?= Release

.PHONY: setup configure build run test bench clean

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/zembrota serve

test: build
	@scripts/test-services start
	@cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

# The benchmarks are not part of the default build (bench/CMakeLists.txt).
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target all benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
