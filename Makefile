# The two set-up commands are `make play` and `make test`; each installs what is
# missing, configures and builds first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play play-online test build deps configure bench bench-notify bench-online bench-front online fuzz format lint clean web serve-web web-test-deps bench-web

deps:
	@scripts/ensure-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# PLAY_ARGS go to the game, e.g. PLAY_ARGS="--lang de" or PLAY_ARGS="--data-dir /tmp/p2".
PLAY_ARGS ?=
play: build
	@scripts/play.sh $(BUILD_DIR) $(PLAY_ARGS)

# The game on the online services that `make online` runs on this machine (in another
# terminal); ONLINE_URL names another service.
ONLINE_URL ?= http://127.0.0.1:8090
play-online: build
	@scripts/play.sh $(BUILD_DIR) --services-url $(ONLINE_URL) $(PLAY_ARGS)

# The browser build and its tests' packages come first: ctest runs the page in chromium too.
test: build web web-test-deps
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

web-test-deps:
	@scripts/web-test-deps.sh

bench: build
	@scripts/bench.sh $(BUILD_DIR)

# targetsix-notify's requests per second and latency on loopback (also part of bench).
bench-notify: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target notify-bench
	@$(BUILD_DIR)/bin/notify-bench

# The online services' figures: a Redis of its own, a million players, submissions and reads
# (also part of bench). BENCH_ONLINE_ARGS go to services-bench, e.g. "--players 100000 --cluster".
BENCH_ONLINE_ARGS ?=
bench-online: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target services-bench
	@$(BUILD_DIR)/bin/services-bench $(BENCH_ONLINE_ARGS)

# The front's figures: targetsix-services alone and behind nginx with TLS, among dribbling
# connections, on a kept connection and under wrk (docs/online.md). Run it under taskset.
FRONT_BENCH_ARGS ?=
bench-front: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target front-bench targetsix-services
	@$(BUILD_DIR)/bin/front-bench $(FRONT_BENCH_ARGS)

# The online services on this machine: a Redis of their own (appendfsync always, a throwaway
# folder), then targetsix-services over it; Ctrl-C stops both. ONLINE_ARGS go to the
# launcher, e.g. ONLINE_ARGS="--port 0 -- --loops 2", or ONLINE_ARGS=--front for nginx with
# TLS in front of them.
ONLINE_ARGS ?=
online: build
	@$(BUILD_DIR)/bin/targetsix-online $(ONLINE_ARGS)

# The fuzz targets under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, in
# a clang build of their own; each runs FUZZ_SECONDS, one after another.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTARGETSIX_FUZZ=ON > /dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	@scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The browser build in build-web/site: scripts/web-deps.sh first builds the libraries from
# Debian's source packages (once), then emscripten builds the game; the desktop build's
# targetsix-art paints the page's icons; serve-web serves it.
WEB_DIR ?= build-web
WEB_PORT ?= 8080
web: configure
	@scripts/web-deps.sh $(WEB_DIR)
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target targetsix-art
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DTARGETSIX_ART=$(abspath $(BUILD_DIR))/bin/targetsix-art > /dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR) -j $(JOBS)

serve-web: web
	@node web/serve.mjs --root $(WEB_DIR)/site --port $(WEB_PORT)

# The page's figures beside the native ones (solver median, first frame, page size), and its
# load on a throttled phone, cold and warm, from serve.mjs and from a plain static server.
bench-web: build web web-test-deps
	@node scripts/bench-web.mjs $(WEB_DIR)/site $(BUILD_DIR)/bin/targetsix-solve

# Every C++ source of the tree through .clang-format.
format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# clang-tidy with the checks of .clang-tidy over every source of the layers and tools.
lint: configure
	@run-clang-tidy -p $(BUILD_DIR) -j $(JOBS) -quiet '$(CURDIR)/(core|cli|puzzle|online|engine|platform|applib|services|coins|screens|app|tools)/'

clean:
	rm -rf $(BUILD_DIR)
