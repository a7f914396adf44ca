# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
GAME       := $(BUILD)/game
FUZZ_SECONDS ?= 30

.PHONY: all deps configure build demo run test check test-asan test-tsan fuzz-smoke bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# compile_commands.json at the top of the tree, for clangd and clang-tidy.
configure: deps $(BUILD)/build.ninja
	@[ ! -f $(BUILD)/compile_commands.json ] || ln -sfn $(BUILD)/compile_commands.json compile_commands.json

build: configure
	ninja -C $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/mkdemo demo $(GAME)

run: demo
	@bash scripts/run-game.sh $(BUILD)/zonar $(GAME)

test: demo
	bash scripts/check-layers.sh
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(BUILD)/zonar --lint --game-dir $(BUILD)/game

# The checks that need no build: the layers of src/ and the code's format.
check: deps
	bash scripts/check-layers.sh
	bash scripts/check-format.sh

# Sanitizer instrumentation makes GCC's flow warnings report false alarms, so
# these builds do not turn warnings into errors; the plain build does.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZONAR_SANITIZE=ON -DZONAR_WERROR=OFF
	ninja -C $(ASAN_BUILD) -j $(JOBS)
	$(ASAN_BUILD)/mkdemo demo $(ASAN_BUILD)/game
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The sound and movie tests, whose threads share flags with the main thread, under
# ThreadSanitizer.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZONAR_TSAN=ON -DZONAR_WERROR=OFF
	ninja -C $(TSAN_BUILD) -j $(JOBS) zonar_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(TSAN_BUILD)/zonar_tests --gtest_filter='Sound*:Movie*'

fuzz-smoke: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZONAR_FUZZ=ON
	ninja -C $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/fuzz-smoke.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
	@[ ! -L compile_commands.json ] || rm -f compile_commands.json
