# make run   - install what is missing, build, start the game
# make test  - install what is missing, build, run every test
# make format / make lint / make bench - for the people who work on it
# make gallery - screenshots of every level, vehicle, menu panel, dialog and level-run screen in build/gallery/index.html
# make sweep - every vehicle through every level with the autopilot, as a table
# make monkey - random actions with checks after each, then the figures (docs/monkey.md)
# make soak   - every level in a loop for an hour under the sanitizers, memory every minute (docs/monkey.md)

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

# Every Debian package the build, the tests and the tools need.
PACKAGES := build-essential cmake ninja-build pkg-config git \
  libbullet-dev libsdl2-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri libegl1 libegl-mesa0 libglm-dev \
  libimgui-dev libstb-dev libasound2-dev nlohmann-json3-dev libpugixml-dev libssl-dev libcurl4-openssl-dev libfmt-dev \
  fonts-dejavu-core xdg-utils xvfb xauth libgtest-dev libgmock-dev libbenchmark-dev \
  mono-mcs mono-runtime clang-format clang-tidy python3 sox espeak-ng \
  clang libclang-rt-dev appstream dpkg-dev libjpeg-dev

.PHONY: deps configure build run test bench gallery sweep monkey soak format lint clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -qq && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(if $(CI),-DSTUNTDRIVE_WERROR=ON) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# With no display the game can only run headless: it boots, stops, and says how to play.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/stuntdrive; \
	else ./$(BUILD)/stuntdrive --headless --events /dev/null && \
	  echo "stuntdrive: no display, so the game ran headless and stopped; to play, run make run on a desktop with a display, or drive it with a script: ./$(BUILD)/stuntdrive --script FILE (docs/runner.md)"; fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Every garage vehicle through every level with the autopilot, all cores: prints the table, and fails
# while any drive does not finish with a life left.
sweep: build
	@tools/vehicle-sweep --build $(BUILD) --jobs $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

gallery: build
	@sh tools/gallery.sh $(BUILD)/stuntdrive $(BUILD)/gallery

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

lint: configure
	@git ls-files '*.cpp' | grep -Ev '^(tests|bench|fuzz)/' | xargs clang-tidy -p $(BUILD) --quiet --extra-arg=-Wno-unknown-warning-option

# The monkey and the soak: each in a data folder of its own, removed afterwards.
MONKEY_ACTIONS ?= 100000
MONKEY_SEED    ?= 1
SOAK_MINUTES   ?= 60

monkey: build
	@dir=$$(mktemp -d) && ./$(BUILD)/stuntdrive --headless --monkey $(MONKEY_ACTIONS) --seed $(MONKEY_SEED) --data-dir $$dir; \
	  rc=$$?; rm -rf $$dir; exit $$rc

# Under AddressSanitizer, so LeakSanitizer checks the exit too.
soak: deps
	@$(MAKE) --no-print-directory configure BUILD=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DSTUNTDRIVE_SANITIZE=ON -DSTUNTDRIVE_BENCH=OFF"
	@cmake --build build-asan -j $(JOBS) --target stuntdrive
	@dir=$$(mktemp -d) && ASAN_OPTIONS=detect_leaks=1 ./build-asan/stuntdrive --headless --soak $(SOAK_MINUTES) --seed 1 --data-dir $$dir; \
	  rc=$$?; rm -rf $$dir; exit $$rc

clean:
	rm -rf $(BUILD) build-asan build-fuzz

# --- Hardening: the fuzz targets and the Debian package ----------------------------------------------
# make fuzz-smoke    - builds the libFuzzer targets (clang) into build-fuzz/ and runs each a few seconds
# make fuzz          - the same for FUZZ_SECONDS each, reporting executions and findings per target
# make package       - the .deb (CPack) in build/; cmake --install build --prefix DIR installs the game
FUZZ_BUILD         ?= build-fuzz
FUZZ_SECONDS       ?= 60
FUZZ_SMOKE_SECONDS ?= 3

.PHONY: fuzz-build fuzz fuzz-smoke package

fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DSTUNTDRIVE_FUZZ=ON -DSTUNTDRIVE_FRONTEND=OFF -DSTUNTDRIVE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz-smoke: fuzz-build
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

fuzz: fuzz-build
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

package: build
	@cd $(BUILD) && cpack -G DEB
