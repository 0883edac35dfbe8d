# Two commands for a newcomer: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 120
FUZZ_ENGINE  ?= sessions
FUZZ_CI_RUNS ?= 150

.PHONY: all run test asan bench fuzz fuzz-ci deps clean install uninstall

# Where `make install` puts the program (PREFIX/bin), its data (PREFIX/share/zandrel) and its
# manual page (PREFIX/share/man/man1); DESTDIR stages the whole tree elsewhere, for packaging.
PREFIX  ?= /usr/local
DESTDIR ?=

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: all
	cd $(BUILD) && ./zandrel

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the program and its data are built for installing; the paths are quoted, so that a prefix
# with blanks names one directory.
install: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target zandrel zandrel_data
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/zandrel" "$(DESTDIR)$(PREFIX)/share/man/man1/zandrel.1"
	rm -rf "$(DESTDIR)$(PREFIX)/share/zandrel"

asan: | deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZANDREL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bench/run.sh $(BUILD)

# The structured session fuzzer: generated console sessions against the sanitizer build, for
# FUZZ_SECONDS; each distinct defect, with a reduced reproducer, lands in $(ASAN_BUILD)/findings
# (tests/fuzz/fuzz_sessions.sh lists the knobs: FUZZ_SEED, FUZZ_RUNS, FUZZ_JOBS, FUZZ_TIMEOUT...).
# FUZZ_ENGINE=bytes feeds random bytes through libFuzzer instead; crashes land in
# $(FUZZ_BUILD)/crashes.
ifeq ($(FUZZ_ENGINE),bytes)
fuzz: | deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_console zandrel_data
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/crashes
	cd $(FUZZ_BUILD) && ./fuzz_console -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=4096 \
	  -artifact_prefix=crashes/ corpus ../tests/fuzz/corpus
else
fuzz: | deps
	$(build_session_fuzzer)
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/fuzz_sessions.sh $(ASAN_BUILD)
endif

# A short pass of the session fuzzer over fixed seeds, for CI: fails on any defect. Failing
# sessions are kept, not reduced (make fuzz FUZZ_SEED=seed FUZZ_RUNS=1 reduces one).
fuzz-ci: | deps
	$(build_session_fuzzer)
	rm -rf $(ASAN_BUILD)/findings-ci
	FUZZ_RUNS=$(FUZZ_CI_RUNS) FUZZ_SEED=1 FUZZ_REDUCE_SECONDS=0 FUZZ_FINDINGS=$(ASAN_BUILD)/findings-ci \
	  tests/fuzz/fuzz_sessions.sh $(ASAN_BUILD)

# The sanitizer build of the program, with the session generator and reducer.
define build_session_fuzzer
cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZANDREL_SANITIZE=ON
cmake --build $(ASAN_BUILD) -j $(JOBS) --target zandrel zandrel_data generate_session reduce_session
endef

# The build needs a compiler, CMake, GoogleTest, Google Benchmark, GMP, libedit and FLINT (FLINT only
# as a test and benchmark oracle), and Python 3 for the terminal tests.
deps:
	@tools/install_deps.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
