# Thin wrapper around CMake and CTest.
BUILD ?= build
ASAN_BUILD ?= build-asan
LIBRARY ?= run/library
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 10

.PHONY: deps build run run-fresh test test-asan fuzz bench clean

deps:
	@sh tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD)

# The reader on run/library, a copy of the sample library made the first time: archives
# installed, snippets added and files extracted there stay from one run to the next.
run: build
	@if [ ! -d $(LIBRARY) ]; then \
	  mkdir -p $(dir $(LIBRARY)) && cp -r $(BUILD)/samples $(LIBRARY) && \
	  echo "run: $(LIBRARY) is a fresh copy of the sample library"; \
	fi
	"$(CURDIR)/$(BUILD)/quill" $(LIBRARY)

# The same on a fresh copy of the sample library, as a new user sees it: what run/library
# held is deleted first.
run-fresh: build
	rm -rf $(LIBRARY)
	$(MAKE) run

test: build
	ctest --test-dir $(BUILD) --output-on-failure
	$(MAKE) test-asan
	$(MAKE) fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUILL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure

# Each fuzz target for FUZZ_SECONDS, built by clang with libFuzzer and the sanitizers.
fuzz: deps
	@if command -v clang++ >/dev/null 2>&1; then \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILL_FUZZ=ON \
	    -DQUILL_TESTS=OFF && \
	  cmake --build $(FUZZ_BUILD) --target quill_fuzzers && \
	  sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS); \
	else \
	  echo "make fuzz: no clang++ here, so no fuzz targets"; \
	fi

bench: build
	sh bench/idle.sh $(BUILD)
	sh bench/music.sh $(BUILD)
	sh bench/large_library_startup.sh $(BUILD)
	sh bench/startup.sh $(BUILD)
	bash bench/side_by_side.sh $(BUILD)
	for b in $(BUILD)/bench/*_bench; do "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) run
