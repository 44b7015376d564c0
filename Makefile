# Two commands do all set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the console
#   make test   install what is missing, build, run every test headless
# and two more look for memory faults and undefined behaviour:
#   make sanitize   every test again, built with AddressSanitizer and UBSan
#   make fuzz       the libFuzzer harnesses of fuzz/, FUZZ_SECONDS each
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

SANITIZE_BUILD ?= build-sanitize
# Unoptimised, with line tables only: the instrumented build takes half the
# time it takes at -O1 -g, and stack traces still name file and line.
# Benchmarks are left out.
SANITIZE_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DZORV_SANITIZE=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
# Test cases that cannot run under the sanitizers (a browser engine's own
# processes, say), as GoogleTest patterns: SANITIZE_SKIP='MapTest.*:Other.Case'.
SANITIZE_SKIP ?=
# Leak checking stays on for our code; the suppressions name only leaks of
# the uninstrumented libraries below us (see the file).
SANITIZE_ENV = \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# More libFuzzer options for `make fuzz`, e.g. FUZZ_FLAGS=-max_len=8192.
FUZZ_FLAGS ?=
FUZZ_HARNESSES = $(basename $(notdir $(wildcard fuzz/*Fuzz.cpp)))

.PHONY: deps configure build run test sanitize fuzz fuzz-build fuzz-replay bench demo clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are unset); try: xvfb-run -a make run"; \
	  exit 1; \
	fi
	@$(BUILD)/src/app/zorvdesk

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) $(SANITIZE_CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen \
	  $(if $(SANITIZE_SKIP),GTEST_FILTER='-$(SANITIZE_SKIP)') \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800

fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZORV_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_HARNESSES)

# Each harness for FUZZ_SECONDS, starting from its seeds; what it learns goes
# to $(FUZZ_BUILD)/corpus/<harness>/, a failing input to $(FUZZ_BUILD)/<harness>-crash-*.
fuzz: fuzz-build
	@for h in $(FUZZ_HARNESSES); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$h; \
	  echo "fuzz: $$h for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$$h -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/$$h- $(FUZZ_FLAGS) \
	    $(FUZZ_BUILD)/corpus/$$h fuzz/corpus/$$h || exit 1; \
	done

# Each harness once over every seed, with libFuzzer as the driver.
fuzz-replay: fuzz-build
	@for h in $(FUZZ_HARNESSES); do \
	  $(FUZZ_BUILD)/fuzz/$$h fuzz/corpus/$$h/* 2>$(FUZZ_BUILD)/$$h-replay.log \
	    || { cat $(FUZZ_BUILD)/$$h-replay.log; exit 1; }; \
	  echo "fuzz-replay: $$h: $$(ls fuzz/corpus/$$h | wc -l) seeds passed"; \
	done

bench: build
	@scripts/run-benchmarks $(BUILD)

demo: build
	@scripts/demo $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
