# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The test engine's scenario under `make run`: demo, first-run or first-run-failing.
SCENARIO ?= demo

.PHONY: deps test-deps configure build run test bench shots layers clean

deps:
	@scripts/install-deps.sh

# The build's packages and the keyring the secret store's tests run against.
test-deps:
	@scripts/install-deps.sh --tests

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@QUORBEL_SIM_SCENARIO=$(SCENARIO) scripts/run.sh $(BUILD_DIR)

test: test-deps build
	@scripts/check-layers.sh
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@scripts/bench.sh $(BUILD_DIR)

# Pictures of the screens against the test engine's demo mix, in $(BUILD_DIR)/shots/.
shots: build
	@scripts/shots.sh $(BUILD_DIR) $(BUILD_DIR)/shots

# Whether includes point down the layers and the engine's wire stops at services/.
layers:
	@scripts/check-layers.sh

clean:
	@rm -rf $(BUILD_DIR)
