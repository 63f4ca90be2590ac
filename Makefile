# Front door: `make run` documents the example units, `make test` builds and
# runs every test under AddressSanitizer and UndefinedBehaviorSanitizer.

BUILD      ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLES   := $(wildcard examples/*.pas)
FUZZ_BUILD ?= build-fuzz
# Seconds of fuzzing in all, shared equally by the five targets.
FUZZ_SECONDS ?= 240
PREFIX     ?= /usr/local

.PHONY: all run test deps test-deps build test-build clean bench corpus fuzz install package

all: build

deps:
	@bash tools/ensure-deps.sh build

test-deps:
	@bash tools/ensure-deps.sh test

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	rm -rf Documentation
	cd examples && ../$(BUILD)/corvane -E../Documentation -T"Corvane examples" $(notdir $(EXAMPLES))
	@echo "Open $(CURDIR)/Documentation/Index.html in a browser."

# The program and its manual page under PREFIX (bin/, share/man/man1/).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/ that installs under /usr.
package: build
	@bash tools/ensure-deps.sh package
	cd $(BUILD) && cpack -G DEB

$(TEST_BUILD)/build.ninja:
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"

test-build: test-deps $(TEST_BUILD)/build.ninja
	cmake --build $(TEST_BUILD) -j $(JOBS)

test: test-build
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

corpus: build
	@for list in medium large; do \
	  echo "== $$list list"; \
	  out=$$(mktemp -d); \
	  CORPUS_ARGS="--records --hierarchy --inherited --json=$$out/model.json" \
	    bash tools/corpus.sh $(BUILD)/corvane ../shared/corpora/$$list.txt $$out/pages; \
	  python3 tools/scope_check.py $$out/model.json $$out/pages; \
	  rm -rf $$out; \
	done
	@cmake --build $(BUILD) --target corvane_members > /dev/null && python3 tools/member_oracle.py $(BUILD)/corvane_members ../shared/corpora/medium.txt ../shared/corpora/large.txt
	@cmake --build $(BUILD) --target corvane_comments > /dev/null
	@for list in medium large; do \
	  echo "== $$list list: words of comments against their pages"; \
	  WORD_CHECK="--markdown --xmldoc --records" bash tools/corpus.sh $(BUILD)/corvane ../shared/corpora/$$list.txt; \
	done

# Fuzz targets (libFuzzer, clang++) in a tree of their own; each crash or
# timeout found is minimised into tests/fuzz_regressions/.
$(FUZZ_BUILD)/build.ninja:
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo

fuzz:
	@bash tools/ensure-deps.sh fuzz
	$(MAKE) $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Speed and memory against fpdoc, the I/O floor, growing generated input and
# the large unit list: one table (see BENCHMARKS.md). BENCH_RUNS, BENCH_N and
# BENCH_ONLY (e.g. 1,2) adjust it.
$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF -DCORVANE_BENCH=ON

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target corvane corvane_measure corvane_io_floor
	python3 tools/bench.py $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) Documentation
