# TovrelKit: one entry point for everything a developer or CI does.
#   make deps           install what is missing (apt-get as root, else print the line to run),
#                       then the front end's npm packages (npm ci, when the lock file changed)
#                       and the Go helper's modules and test packages; says what to install when
#                       Node.js or Go is missing
#   make build          the front end (frontend/dist), then build/tovrelkit with it embedded
#                       (release build of the whole tree)
#   make run            build and start TovrelKit: the desktop window when $DISPLAY or $WAYLAND_DISPLAY is set,
#                       else serve mode (prints the address and opens the browser)
#   make test           every test suite below, in this order
#   make test-layout    the include check of src/: core includes only core, app only core and app
#   make test-frontend  svelte-check, Vitest and the build scripts' tests
#   make test-go        the Go helper's tests (race detector) and the Landlock test without cgo
#   make test-asan      the C++ tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   make test-tsan      the concurrency tests again under ThreadSanitizer
#   make test-e2e       the browser tests (tests/e2e) in headless chromium
#   make test-desktop   the desktop window under Xvfb (tests/shell/gtk) against the release build
#   make test-package   `tovrelkit run` as a process, then the Debian package installed, used and
#                       removed again (the install part only as root)
#   make package        the Debian package build/tovrelkit_VERSION_ARCH.deb, checked by lintian
#   make bench          benchmarks, each printing its ratio against a reference measured in the same run,
#                       and the front end's load time and bundle size
#   make fuzz           each libFuzzer target for FUZZ_SECONDS (default 20)
#   make frontend       only the front end (frontend/dist)
#   make helper         only the Go helper (build/tovrelkit-helper)
#   make bench-go       only the Go helper's benchmark
#   make clean          remove build/ and frontend/dist

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

# The desktop tests and benchmark run under a virtual X server of this size. -noreset: by
# default the server resets whenever its last client leaves and turns away a client that connects
# meanwhile, so a process started right after another one ended could fail to open the display.
XVFB_RUN := xvfb-run -a -s "-screen 0 1600x1000x24 -noreset"
# Sanitizer settings of the C++ test runs: stop at the first report, with a stack.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

DEBIAN_PACKAGES := build-essential cmake ninja-build pkg-config \
	libsqlite3-dev sqlite3 nlohmann-json3-dev libyaml-cpp-dev zlib1g-dev libssl-dev \
	libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev libcurl4-openssl-dev \
	clang-14 lld-14 wasi-libc libclang-rt-14-dev-wasm32 \
	chromium \
	libgtk-3-dev libwebkit2gtk-4.1-dev xvfb xauth xdotool imagemagick x11-apps \
	lintian desktop-file-utils shared-mime-info

# The front end: npm ci reruns when the lock file is newer than the last install; the bundle is
# rebuilt when any of its inputs is newer than the licence list, the last file the build writes.
NODE_MODULES := frontend/node_modules/.package-lock.json
FRONTEND_INPUTS := $(shell find frontend/src frontend/scripts frontend/public -type f \
	-not -name '*.test.ts' -not -name '*.test.mjs' 2>/dev/null) \
	frontend/index.html frontend/package.json frontend/package-lock.json frontend/vite.config.ts \
	frontend/tsconfig.json
FRONTEND_DIST := frontend/dist/licenses-go.json
# Real npm packages (lodash-es, preact, d3-array) that the library service's tests and
# benchmark serve from a loopback CDN, installed by npm ci from their committed lock file.
LIBS_FIXTURES := helper/internal/libs/testdata/npm/node_modules/.package-lock.json
# The WASI stand-in of the PHP module (built below), named to the tests that run PHP cells, and
# the 15 MB WASI module on which the PHP host's benchmark measures compile times.
PHP_STANDIN := build/php-standin.wasm
PHP_STANDIN_ENV := TOVRELKIT_PHP_STANDIN=$(CURDIR)/$(PHP_STANDIN)
RUBY_WASM := build/bench-ruby/package/dist/ruby.wasm

.PHONY: deps deps-debian deps-node node-present go-present build build-app frontend run \
	test test-asan test-tsan test-frontend test-e2e test-desktop bench fuzz clean \
	deps-go helper test-go bench-go

deps: deps-debian deps-node deps-go $(LIBS_FIXTURES)

deps-debian:
	@missing=$$(for p in $(DEBIAN_PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; done); \
	if [ -z "$$missing" ]; then echo "deps: all Debian packages present"; \
	elif [ "$$(id -u)" = 0 ]; then \
		apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	else echo "deps: missing packages; run:"; echo "  sudo apt-get install -y $$missing"; exit 1; fi

deps-node: $(NODE_MODULES)

node-present:
	@command -v node >/dev/null && command -v npm >/dev/null \
		&& node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' || { \
		echo "deps: the front end needs Node.js 20 or later with npm (node and npm on PATH)" >&2; exit 1; }

$(NODE_MODULES): frontend/package-lock.json | node-present
	cd frontend && npm ci --no-audit --no-fund
	@touch $@

# The licence list asks the Go toolchain for the helper's modules: put it on PATH.
$(FRONTEND_DIST): $(NODE_MODULES) $(FRONTEND_INPUTS)
	cd frontend && PATH="$(dir $(GO)):$$PATH" npm run build

frontend: $(FRONTEND_DIST)

build/build.ninja: CMakeLists.txt
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release

# The embedding step runs on every CMake build and picks up a changed frontend/dist.
build: frontend build/build.ninja build/tovrelkit-helper
	cmake --build build -j $(JOBS)

# Only the executable (what the browser tests need), not the release tests and benchmarks.
build-app: frontend build/build.ninja build/tovrelkit-helper
	cmake --build build -j $(JOBS) --target tovrelkit

build/test-asan/build.ninja: CMakeLists.txt
	cmake -S . -B build/test-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVREL_SANITIZE=address

build/test-tsan/build.ninja: CMakeLists.txt
	cmake -S . -B build/test-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVREL_SANITIZE=thread

test: test-layout test-frontend test-go test-asan test-tsan test-e2e test-desktop test-package

# The layering of src/: core includes only core, app only core and app.
test-layout:
	scripts/check_includes.sh

# The front end's type check (0 errors, 0 warnings), its unit tests and the build scripts' tests.
test-frontend: $(NODE_MODULES)
	cd frontend && npm run check
	cd frontend && npx vitest run
	cd frontend && npm run test:scripts

# Browser tests: headless /usr/bin/chromium against a release build/tovrelkit in serve mode.
test-e2e: build-app $(PHP_STANDIN)
	cd frontend && PATH="$(dir $(GO)):$$PATH" $(PHP_STANDIN_ENV) npm run test:e2e

# Every C++ test under AddressSanitizer + UndefinedBehaviorSanitizer. The Go cell tests run
# the real helper, named by TOVRELKIT_HELPER (the test binaries do not sit beside it).
TEST_HELPER_ENV := TOVRELKIT_HELPER=$(CURDIR)/build/tovrelkit-helper
test-asan: build/test-asan/build.ninja build/tovrelkit-helper $(PHP_STANDIN)
	cmake --build build/test-asan -j $(JOBS)
	cd build/test-asan && $(TEST_HELPER_ENV) $(PHP_STANDIN_ENV) $(ASAN_ENV) ctest --output-on-failure -j $(JOBS)

# The concurrency tests again under ThreadSanitizer (a separate build of the tests only).
TSAN_FILTER := *Stress*:*Concurren*:Session*
test-tsan: build/test-tsan/build.ninja build/tovrelkit-helper
	cmake --build build/test-tsan -j $(JOBS) --target test_app test_db test_gocell test_libs
	$(TEST_HELPER_ENV) $(TSAN_ENV) build/test-tsan/test_app --gtest_filter='$(TSAN_FILTER)'
	$(TSAN_ENV) build/test-tsan/test_db --gtest_filter='$(TSAN_FILTER)'
	$(TEST_HELPER_ENV) $(TSAN_ENV) build/test-tsan/test_gocell --gtest_filter='$(TSAN_FILTER)'
	$(TSAN_ENV) build/test-tsan/test_libs --gtest_filter='$(TSAN_FILTER)'

# Only the executable: a first start need not compile the release tests and benchmarks.
# The desktop window when a display is there, else serve mode (the address opens in the browser).
run: build-app
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then build/tovrelkit; else build/tovrelkit --serve; fi

# The desktop window under Xvfb against the release build (GTK and WebKit do not mix with the
# sanitizers): the shell in-process (tests/shell/gtk), then the executable from outside.
test-desktop: build-app
	cmake --build build -j $(JOBS) --target test_shell_gtk
	GSETTINGS_BACKEND=memory $(XVFB_RUN) build/test_shell_gtk
	$(XVFB_RUN) tests/shell/gtk/desktop_process_test.sh build/tovrelkit

# The Debian package (packaging/build_deb.sh) of the release executable and the helper; lintian
# must report no errors.
.PHONY: package test-package
PACKAGE_VERSION := $(shell sed -n 's/.*kAppVersion = "\([^"]*\)";.*/\1/p' src/app/notebook/notebook.h)
PACKAGE_DEB := build/tovrelkit_$(PACKAGE_VERSION)_$(shell dpkg --print-architecture 2>/dev/null).deb
package: build-app
	packaging/build_deb.sh build/tovrelkit build/tovrelkit-helper $(PACKAGE_DEB)
	lintian --fail-on error $(PACKAGE_DEB)

# `tovrelkit run` from outside against the release build, then the package installed (as root:
# dpkg -i), used through /usr/bin/tovrelkit and removed (dpkg -r) again.
test-package: package
	tests/run/run_process_test.sh build/tovrelkit
	tests/packaging/package_test.sh $(PACKAGE_DEB)

bench: build $(LIBS_FIXTURES) $(PHP_STANDIN)
	@for b in build/bench/bench_*; do echo "== $$b"; $$b || exit 1; done
	@echo "== bench/headless_run.mjs"
	node bench/headless_run.mjs build/tovrelkit
	@echo "== bench/desktop_start.sh"
	$(XVFB_RUN) bench/desktop_start.sh build/tovrelkit
	@echo "== bench/page_freeze.sh"
	$(XVFB_RUN) bench/page_freeze.sh build/tovrelkit
	$(MAKE) bench-go
	@echo "== bench/frontend_load.mjs"
	cd frontend && npm run bench
	@echo "== bench/editor_open.mjs"
	cd frontend && npm run bench:editor
	@echo "== bench/data_panel.mjs"
	cd frontend && npm run bench:data
	@echo "== bench/schema_diagram.mjs"
	cd frontend && npm run bench:diagram
	@echo "== bench/libraries.mjs"
	cd frontend && node ../bench/libraries.mjs

# The Go helper (helper/, build/tovrelkit-helper). Its interpreter symbol tables and the type
# checker's export-data archive are generated from the Go toolchain that builds it (git-ignored):
# the tables again whenever the toolchain's version changes.
GO ?= $(or $(shell command -v go 2>/dev/null),/usr/local/go/bin/go)
HELPER_GO_VERSION := $(shell $(GO) env GOVERSION 2>/dev/null)
HELPER_SYMBOLS := build/helper-gen/symbols-$(HELPER_GO_VERSION).stamp
HELPER_EXPORTDATA := helper/internal/stdimport/exportdata.zip
HELPER_SOURCES := $(shell find helper -name '*.go' -not -name 'zz_*.go' -not -name '*_test.go' 2>/dev/null) \
	helper/go.mod helper/go.sum

# The helper's go.mod names the oldest Go it builds with; an older or missing toolchain is
# reported with what to install instead of failing half-way through a build.
HELPER_GO_MIN := $(shell sed -n 's/^go \([0-9.]*\)$$/\1/p' helper/go.mod)
go-present:
	@$(GO) version >/dev/null 2>&1 && printf '%s\n%s\n' "$(HELPER_GO_MIN)" "$$($(GO) env GOVERSION | sed 's/^go//')" \
		| sort -C -V || { \
		echo "deps: the Go helper needs Go $(HELPER_GO_MIN) or later (go on PATH or /usr/local/go/bin/go;" \
			"install it from https://go.dev/dl/ into /usr/local/go)" >&2; exit 1; }

deps-go: go-present
	cd helper && $(GO) mod download

# The library service's test packages, installed like the front end's.
$(LIBS_FIXTURES): helper/internal/libs/testdata/npm/package-lock.json | node-present
	cd helper/internal/libs/testdata/npm && npm ci --no-audit --no-fund --ignore-scripts
	@touch $@

$(HELPER_SYMBOLS): helper/internal/gen/symbolsgen/main.go helper/internal/stdlist/stdlist.go helper/go.sum
	cd helper/internal/symbols && $(GO) run ../gen/symbolsgen .
	@mkdir -p $(dir $@) && touch $@

$(HELPER_EXPORTDATA): $(HELPER_SYMBOLS) helper/internal/gen/exportgen/main.go
	cd helper/internal/stdimport && PATH="$(dir $(GO)):$$PATH" $(GO) run ../gen/exportgen exportdata.zip

build/tovrelkit-helper: $(HELPER_SYMBOLS) $(HELPER_EXPORTDATA) $(HELPER_SOURCES)
	cd helper && CGO_ENABLED=0 $(GO) build -trimpath -buildvcs=false -o ../build/tovrelkit-helper .

helper: build/tovrelkit-helper

# The WASI stand-in of the PHP module that the PHP cell tests install and run: a small C
# program (tests/php_standin) padded with a custom section to the real module's exact size.
$(PHP_STANDIN): tests/php_standin/standin.c tests/php_standin/pad.go
	@mkdir -p build
	clang-14 --target=wasm32-wasi --sysroot=/usr -O2 -Wall -Werror -o build/php-standin.raw.wasm \
		tests/php_standin/standin.c
	$(GO) run tests/php_standin/pad.go build/php-standin.raw.wasm $@ 13164411

# The helper's Go tests (with the race detector); they run the worker as a real process.
test-go: build/tovrelkit-helper $(LIBS_FIXTURES) $(PHP_STANDIN)
	cd helper && TOVRELKIT_HELPER=$(CURDIR)/build/tovrelkit-helper $(PHP_STANDIN_ENV) $(GO) test -race -count=1 ./...
	cd helper && CGO_ENABLED=0 $(GO) test -count=1 ./internal/sandbox

# Recursive Fibonacci in the interpreter against the same code compiled; the rewrite of a
# 30-line Go cell and a warm one-line print in the Go worker; the first build of
# lodash-es from a loopback CDN, split into fetching and bundling.
bench-go: build/tovrelkit-helper $(LIBS_FIXTURES) $(PHP_STANDIN) $(RUBY_WASM)
	cd helper && $(GO) run ./internal/bench/fibratio
	cd helper && $(GO) test -run '^$$' -bench 'Rewrite|RunOneLinePrint' ./internal/rewrite ./internal/worker
	cd helper && $(GO) run ./internal/bench/libsbuild
	cd helper && $(GO) run ./internal/bench/phpruntime $(CURDIR)/$(RUBY_WASM) $(CURDIR)/$(PHP_STANDIN)

# The 15 MB WASI module from npm (@ruby/3.2-wasm-wasi) on which the PHP host's compile times
# are measured; fetched for the benchmark, never committed.
$(RUBY_WASM): | node-present
	@mkdir -p build/bench-ruby
	cd build/bench-ruby && npm pack --silent @ruby/3.2-wasm-wasi@2.10.1 && tar xzf ruby-3.2-wasm-wasi-2.10.1.tgz
	@touch $@

build/fuzz/build.ninja: CMakeLists.txt
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVREL_FUZZ=ON

fuzz: build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz_*; do echo "== $$f"; mkdir -p build/fuzz/corpus/$$(basename $$f); \
		$$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 build/fuzz/corpus/$$(basename $$f) || exit 1; done

clean:
	rm -rf build frontend/dist
