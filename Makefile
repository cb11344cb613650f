# Two everyday commands: `make run` plays, `make test` checks everything.
# The build's own sub-makes stay quiet about the folders they enter.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test format format-check bench test-asan fuzz soak save-soak screenshots clean web web-serve test-web

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)

format-check: deps
	@scripts/format.sh --check

format: deps
	@scripts/format.sh

test: format-check build
	@scripts/test.sh $(BUILD) $(JOBS)
	@scripts/web-test.sh --if-built

bench: build
	@scripts/bench.sh $(BUILD)

screenshots: build
	@scripts/screenshots.sh $(BUILD)

fuzz: deps
	@scripts/fuzz.sh

# The sanitizer build runs the tests only, so it builds no benches.
ASAN_FLAGS = -DQUIVER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUIVER_BENCH=OFF
test-asan:
	@$(MAKE) test BUILD=build-asan CMAKE_FLAGS="$(ASAN_FLAGS)"

# The autoplay bot through SOAK_LEVELS levels under the sanitizers, a runner course after every
# SOAK_RUNNER_EVERY of them (0: none); prints every level's and course's pool sizes.
SOAK_LEVELS ?= 100
SOAK_RUNNER_EVERY ?= 10
soak:
	@$(MAKE) build BUILD=build-asan CMAKE_FLAGS="$(ASAN_FLAGS)"
	@QUIVER_SOAK_LEVELS=$(SOAK_LEVELS) QUIVER_SOAK_RUNNER_EVERY=$(SOAK_RUNNER_EVERY) ctest --test-dir build-asan -R '^Soak\.' --output-on-failure -V --timeout 7200

# Eight copies of the game saving into one data folder at once for SAVE_SOAK_SECONDS (the suite runs 3 s of it).
SAVE_SOAK_SECONDS ?= 60
save-soak: build
	@QUIVER_SAVE_SOAK_SECONDS=$(SAVE_SOAK_SECONDS) ctest --test-dir $(BUILD) -R '^SaveStoreSharedFolder\.' --output-on-failure -V --timeout 600

clean:
	rm -rf build build-*

# The browser build: out/web/ (index.html, its wasm and its packed data).
# Bullet and SDL2 for WebAssembly come from Debian's source packages (scripts/web-deps.sh, cached).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web:
	@scripts/web-build.sh $(WEB_BUILD)

web-serve: web
	@scripts/web-serve.sh $(WEB_PORT)

test-web: web
	@scripts/web-test.sh
