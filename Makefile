# TovrelKit: one entry point for everything a developer or CI does.
#   make deps   install what is missing (apt-get as root, else print the line to run)
#   make build  build/tovrelkit (release build)
#   make run    build and start TovrelKit (serve mode: prints the address and opens the browser)
#   make test   every test suite (C++ tests under AddressSanitizer + UndefinedBehaviorSanitizer)
#   make bench  benchmarks, each printing its ratio against a reference measured in the same run
#   make fuzz   each libFuzzer target for a short while

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

DEBIAN_PACKAGES := build-essential cmake ninja-build pkg-config \
	libsqlite3-dev sqlite3 nlohmann-json3-dev libyaml-cpp-dev zlib1g-dev libssl-dev \
	libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libcurl4-openssl-dev

.PHONY: deps build run test test-asan test-tsan bench fuzz clean

deps:
	@missing=$$(for p in $(DEBIAN_PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; done); \
	if [ -z "$$missing" ]; then echo "deps: all Debian packages present"; \
	elif [ "$$(id -u)" = 0 ]; then \
		apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	else echo "deps: missing packages; run:"; echo "  sudo apt-get install -y $$missing"; exit 1; fi

build/build.ninja: CMakeLists.txt
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release

build: build/build.ninja
	cmake --build build -j $(JOBS)

build/test-asan/build.ninja: CMakeLists.txt
	cmake -S . -B build/test-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVREL_SANITIZE=address

build/test-tsan/build.ninja: CMakeLists.txt
	cmake -S . -B build/test-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVREL_SANITIZE=thread

test: test-asan test-tsan

# Every C++ test under AddressSanitizer + UndefinedBehaviorSanitizer.
test-asan: build/test-asan/build.ninja
	cmake --build build/test-asan -j $(JOBS)
	cd build/test-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

# The concurrency tests again under ThreadSanitizer (a separate build of the tests only).
TSAN_FILTER := *Stress*:*Concurren*:Session*
test-tsan: build/test-tsan/build.ninja
	cmake --build build/test-tsan -j $(JOBS) --target test_app test_db
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build/test-tsan/test_app --gtest_filter='$(TSAN_FILTER)'
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build/test-tsan/test_db --gtest_filter='$(TSAN_FILTER)'

run: build
	build/tovrelkit --serve

bench: build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

build/fuzz/build.ninja: CMakeLists.txt
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVREL_FUZZ=ON

fuzz: build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz_*; do echo "== $$f"; mkdir -p build/fuzz/corpus/$$(basename $$f); \
		$$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 build/fuzz/corpus/$$(basename $$f) || exit 1; done

clean:
	rm -rf build
