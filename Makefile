# Vellicor build entry points.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 600

.PHONY: all build test test-corpus test-build test-run bench fuzz deps test-deps clean demo demo-sample layers run install

all: build

deps:
	@bash scripts/install-deps.sh

test-deps:
	@bash scripts/install-deps.sh --tests

RELEASE_CONFIGURE = cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"

# The programs a user runs, vellicor and vellicor-window, with their resources.
build: deps
	$(RELEASE_CONFIGURE) -DVELLICOR_TESTS=OFF -DVELLICOR_BENCH=OFF
	cmake --build build/release -j $(JOBS)

test: layers test-build
	$(MAKE) --no-print-directory test-run

# The walks over every corpus file and page, of which `make test` takes a fixed share.
test-corpus: layers test-build
	VELLICOR_FULL_WALKS=1 $(MAKE) --no-print-directory test-run

# Every #include points up the folder levels of the source tree.
layers:
	@bash scripts/check-layers.sh

# clang builds the sanitizer build in about two thirds of GCC's time, and its tests run faster.
test-build: test-deps
	cmake -S . -B build/asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVELLICOR_SANITIZE=ON
	cmake --build build/asan -j $(JOBS)

# A small quarantine lets freed memory be reused soon and kept, which saves the system time of fresh
# pages; use after free is still caught within the last 16 MB freed.
TEST_ASAN_OPTIONS = detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1

test-run:
	cd build/asan && ASAN_OPTIONS=$(TEST_ASAN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

bench: test-deps
	$(RELEASE_CONFIGURE) -DVELLICOR_TESTS=ON -DVELLICOR_BENCH=ON
	cmake --build build/release -j $(JOBS)
	for b in build/release/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: test-deps
	CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVELLICOR_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	bash scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

# The bundled sample converted to text in both modes and to a Word document, and the table sample to an
# Excel workbook of its recognised table.
demo: build
	rm -rf build/demo
	build/release/vellicor --export --quiet --overwrite yes --mode layout -o build/demo/layout resources/demo/sample.pdf
	build/release/vellicor --export --quiet --overwrite yes --mode flow -o build/demo/flow resources/demo/sample.pdf
	@echo "== page layout: build/demo/layout/sample.txt"; head -n 40 build/demo/layout/sample.txt
	@echo "== text flow: build/demo/flow/sample.txt"; head -n 40 build/demo/flow/sample.txt
	@echo "== Word (editable paragraphs) and Excel (the recognised table as cells):"
	@build/release/vellicor --export --overwrite yes --format docx -o build/demo/word resources/demo/sample.pdf
	@build/release/vellicor --export --overwrite yes --format xlsx --mode tables -o build/demo/excel resources/demo/table.pdf

# The programs with their resources in $(PREFIX)/lib/vellicor, $(PREFIX)/bin/vellicor and the desktop entry.
install: build
	cmake --install build/release --prefix $(PREFIX)

# The window with the bundled sample listed.
run: build
	build/release/vellicor resources/demo/sample.pdf

# Remakes resources/demo/sample.pdf and table.pdf from their sources:
#   soffice --headless -env:UserInstallation=file://$(CURDIR)/build/soffice-profile --convert-to pdf --outdir resources/demo resources/demo/sample.fodt
demo-sample:
	soffice --headless -env:UserInstallation=file://$(CURDIR)/build/soffice-profile --convert-to pdf --outdir resources/demo resources/demo/sample.fodt resources/demo/table.fods

clean:
	rm -rf build
