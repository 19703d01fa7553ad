#!/usr/bin/env bash
# Installs what is missing, builds with the address and undefined-behaviour sanitizers and runs
# every test (unit, rendering, end to end, and short smokes of the soak job); checks the optimised
# play build and its steady-frame allocation count; builds everything again with clang (warnings
# as errors) and runs its unit tests; compiles the libraries against libc++; runs each libFuzzer
# harness (a clang build of its own) a short while; then builds
# the browser version and plays it in headless Chromium (STRIKE_SKIP_WEB=1 leaves that out; it is
# skipped, with a line saying so, when its tools cannot be installed). The native results come
# first, so a browser failure never hides them. Each phase's time is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_AUDIODRIVER=dummy
export MESA_GLES_VERSION_OVERRIDE=3.0
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
JOBS="$(nproc)"

PHASES=()
phase_start=$SECONDS
phase() {  # phase NAME: ends the phase running so far under NAME
  PHASES+=("$(printf '%5d s  %s' $((SECONDS - phase_start)) "$1")")
  phase_start=$SECONDS
}
report() {
  echo "test command phases:"
  printf '  %s\n' "${PHASES[@]}"
  echo "  total $SECONDS s"
}
trap report EXIT

scripts/install-deps.sh
phase "install"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIKE_SANITIZE=ON -DGAME_DEBUG=ON -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/asan -j "$JOBS"
phase "sanitizer build (g++)"
ctest --test-dir build/asan --output-on-failure -j "$JOBS" --timeout 600
phase "sanitizer tests"

# The play command's optimised build must compile too (-O3 brings warnings of its own); the
# steady-frame and press-to-goal allocation counts run there (the sanitizers allocate on purpose).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=ON -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/release -j "$JOBS" --target strikeline test_perf
ctest --test-dir build/release --output-on-failure -R 'SteadyFrameAllocations|PlayAllocations' --timeout 600
phase "optimised build and allocation count"

# The same code under clang, the compiler of the phone and browser toolchains, warnings as errors:
# everything builds and the unit tests run (the end-to-end runs are the g++ sanitizer build's). A
# plain tree of its own: building the tests in the fuzz harnesses' instrumented tree instead costs
# more processor time than this whole unoptimised build. No debug information in this tree or the
# libc++ one (a fifth of each compile, and the links): nothing there is run under a debugger.
cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS_DEBUG= -DCMAKE_CXX_FLAGS_DEBUG= -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/clang -j "$JOBS"
ctest --test-dir build/clang --output-on-failure -j "$JOBS" --timeout 600 -E "GameEndToEnd|e2e_"
phase "clang build and unit tests"

# The libraries also compile against libc++, so only library features both standard libraries have
# are used.
cmake -S . -B build/libcxx -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS_DEBUG= -DCMAKE_CXX_FLAGS_DEBUG= -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DSTRIKE_TESTS=OFF \
      -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/libcxx -j "$JOBS" --target strike_libraries
phase "libc++ compile"

# The libFuzzer harnesses (clang, instrumented): each runs a short while from its seeds.
JOBS="$JOBS" scripts/fuzz.sh --smoke
phase "fuzz harnesses"

# The browser build, played in headless Chromium with touch (scripts/web.sh installs its tools and
# exits 3 when it cannot).
if [ "${STRIKE_SKIP_WEB:-0}" = 1 ]; then
  echo "browser build and tests: left out (STRIKE_SKIP_WEB=1)"
else
  web_status=0
  scripts/web.sh --build-only || web_status=$?
  if [ "$web_status" -eq 3 ]; then
    echo "browser build and tests: SKIPPED, their tools (emscripten, chromium) could not be installed"
  elif [ "$web_status" -ne 0 ]; then
    exit "$web_status"
  else
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    STRIKE_SAVETOOL="$PWD/build/asan/tools/savetool" STRIKE_CONTENT_DIR="$PWD/content" \
      STRIKE_DESKTOP_BINARY="$PWD/build/release/app/strikeline" \
      node tests/web/browser-test.mjs build/web
  fi
  phase "browser build and tests"
fi
