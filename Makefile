# Thin wrappers over the CMake presets. Every target installs what is
# missing first (scripts/install-deps is quiet when nothing is).

.PHONY: deps run test build release bench clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

# The window when a display is available, the headless service otherwise.
run: release
	@./build/release/src/app/pelnor

test: build
	@ctest --preset dev

clean:
	@rm -rf build
