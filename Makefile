# Two commands for a newcomer: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: all run test asan bench deps clean

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: all
	cd $(BUILD) && ./zandrel

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: | deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZANDREL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bench/run.sh $(BUILD)

# The build needs a compiler, CMake, GoogleTest, Google Benchmark and GMP (GMP only as a test oracle).
deps:
	@tools/install_deps.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
