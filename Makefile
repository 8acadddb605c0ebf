# Thin wrappers over the CMake presets. Every target installs what is
# missing first (scripts/install-deps is quiet when nothing is).

# ccache hits across clones of the repository (CI builds a fresh one).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps run test test-asan build release bench fuzz clean install package package-check screenshots windows test-windows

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

# Installs under /usr/local (PREFIX=..., DESTDIR=... as usual).
PREFIX ?= /usr/local
install: release
	@cmake --install build/release --prefix $(PREFIX)

# build/release/pelnor_<version>_<arch>.deb
package: release
	@cd build/release && cpack -G DEB >/dev/null && ls -1 pelnor_*.deb

# Installs the package into a fresh Debian 12 root and starts it (a few minutes).
package-check: package
	@scripts/package-check

# Every benchmark once, one table; baselines measured in the same run (needs root).
bench: deps
	@cmake --preset release -DPELNOR_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release
	@bench/run build/release

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

# Each fuzz target for FUZZ_SECONDS (default 60), after replaying the kept inputs.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@ctest --preset fuzz
	@scripts/fuzz $(FUZZ_SECONDS)

# The window in its main states, as PNG files under build/dev/screenshots.
screenshots: build
	@scripts/screenshots dev

# Pelnor.exe, pelnor-service.exe (mingw-w64, static runtime) and their installer
# Pelnor-Setup-<version>.exe (NSIS) for 64-bit Windows, in build/windows.
windows: deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows

# The core's tests, the service and the installer end to end, under wine64.
test-windows: windows
	@ctest --preset windows

clean:
	@rm -rf build
