# The two commands: `make play` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build play test bench asan format clean web web-play web-test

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
	@if [ "$${CI:-}" = true ]; then $(MAKE) --no-print-directory asan web-test; fi

bench: build
	@$(BUILD)/kiteduel_bench --benchmark_min_time=0.2

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of their own.
asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKITEDUEL_SANITIZE=ON -DKITEDUEL_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest -j $(JOBS) --output-on-failure --timeout 600

# The web build (WebAssembly, for phones' browsers) into build-web/www/, its libraries built once from
# Debian's sources; `make web-play` serves it on 127.0.0.1 (WEB_LAN=1: on this machine's network address).
web:
	@bash tools/install-deps.sh web
	@bash tools/web/build.sh build-web

web-play: web
	@python3 tools/web/serve.py build-web/www

# The page in Debian's Chromium, driven by playwright-core.
web-test: web
	@bash tools/web/test.sh build-web

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) build-asan build-web
