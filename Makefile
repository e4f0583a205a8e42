# The two commands: `make play` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench asan format clean

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@bash tools/play.sh $(BUILD)/kiteduel

# CI (CI=true) also runs the sanitizer build after the plain one.
test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300
	@if [ "$${CI:-}" = true ]; then $(MAKE) --no-print-directory asan; fi

bench: build
	@$(BUILD)/kiteduel_bench --benchmark_min_time=0.2

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of their own.
asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKITEDUEL_SANITIZE=ON -DKITEDUEL_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest -j $(JOBS) --output-on-failure --timeout 600

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) build-asan
