# Thin wrapper around CMake and CTest.
BUILD ?= build
ASAN_BUILD ?= build-asan
LIBRARY ?= run/library

.PHONY: deps build run test test-asan bench clean

deps:
	@sh tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD)

# A fresh copy of the sample library each time, so the reader starts as a new user sees it.
run: build
	rm -rf $(LIBRARY)
	mkdir -p $(dir $(LIBRARY))
	cp -r $(BUILD)/samples $(LIBRARY)
	cd $(LIBRARY) && "$(CURDIR)/$(BUILD)/quill"

test: build
	ctest --test-dir $(BUILD) --output-on-failure
	$(MAKE) test-asan

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUILL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure

bench: build
	sh bench/idle.sh $(BUILD)
	sh bench/music.sh $(BUILD)
	sh bench/large_library_startup.sh $(BUILD)
	sh bench/startup.sh $(BUILD)
	for b in $(BUILD)/bench/*_bench; do "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) run
