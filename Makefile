# make run   - install what is missing, build, start the game
# make test  - install what is missing, build, run every test
# make format / make lint / make bench - for the people who work on it
# make sweep - every vehicle through every level with the autopilot, as a table

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

# Every Debian package the build, the tests and the tools need.
PACKAGES := build-essential cmake ninja-build pkg-config git \
  libbullet-dev libsdl2-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri libegl1 libegl-mesa0 libglm-dev \
  libimgui-dev libstb-dev libasound2-dev nlohmann-json3-dev libpugixml-dev libssl-dev libcurl4-openssl-dev libfmt-dev \
  fonts-dejavu-core xdg-utils xvfb xauth libgtest-dev libgmock-dev libbenchmark-dev \
  mono-mcs mono-runtime clang-format clang-tidy python3 sox espeak-ng

.PHONY: deps configure build run test bench format lint clean sweep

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

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

lint: configure
	@git ls-files '*.cpp' | grep -Ev '^(tests|bench|fuzz)/' | xargs clang-tidy -p $(BUILD) --quiet --extra-arg=-Wno-unknown-warning-option

clean:
	rm -rf $(BUILD) build-asan
