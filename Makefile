# Front door: `make run` opens the viewer on the sample card, `make test` runs the whole suite.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CARD ?= sample-card
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# CI treats warnings as errors.
ifneq ($(CI),)
  CMAKE_FLAGS += -DNORVANE_WERROR=ON
endif
# No screen: run every window offscreen.
HEADLESS := $(if $(or $(DISPLAY),$(WAYLAND_DISPLAY)),,QT_QPA_PLATFORM=offscreen)
export QTWEBENGINE_CHROMIUM_FLAGS ?= --no-sandbox --disable-gpu

.PHONY: all deps format-check configure build sample run test unit fuzz bench clean installable install package

all: build

deps:
	@bash scripts/install-deps.sh

# Fails on a C++ file that differs from .clang-format (CI runs it first).
format-check: deps
	@bash scripts/check-format.sh

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

configure: deps $(BUILD)/CMakeCache.txt
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# The sample card is made once; delete the folder to make it again.
sample: build
	@if [ ! -d "$(CARD)" ]; then \
	  if [ -x $(BUILD)/bin/norvane-samplegen ]; then $(BUILD)/bin/norvane-samplegen "$(CARD)"; \
	  else mkdir -p "$(CARD)"; fi; \
	fi

run: sample
	$(HEADLESS) $(BUILD)/bin/norvane-viewer "$(CARD)" --play 0

test: build
	@bash scripts/start-sound.sh
	@cd $(BUILD) && $(HEADLESS) ctest --output-on-failure -j$(JOBS) --timeout 900
	@bash scripts/fuzz.sh

# Window-free unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer.
unit: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DNORVANE_SANITIZE=ON -DNORVANE_UNIT_ONLY=ON \
	  -DNORVANE_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan --target unit_tests -j$(JOBS)
	@cd build-asan && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt \
	  ctest -L unit --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench-*; do [ -x "$$b" ] || continue; echo "== $$b"; $(HEADLESS) "$$b" || exit 1; done

# Only what is installed: the two programs, the icon and the manual pages.
installable: configure
	@cmake --build $(BUILD) -j$(JOBS) --target norvane-viewer norvane-cli norvane_desktop_files

# `make install PREFIX=DIR` (default /usr/local; DESTDIR is honoured).
install: installable
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, written into $(BUILD)/norvane-viewer_<version>_<arch>.deb.
package: installable
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-fuzz
