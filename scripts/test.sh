#!/usr/bin/env bash
# Installs what is missing, builds with the address and undefined-behaviour sanitizers and runs
# every test (unit, rendering, end to end, and short smokes of the soak and fuzz jobs); then builds
# with clang (warnings as errors) and runs its unit tests, compiles the libraries against libc++,
# and runs each libFuzzer harness (a clang build of its own) a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export SDL_AUDIODRIVER=dummy
export MESA_GLES_VERSION_OVERRIDE=3.0
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
JOBS="$(nproc)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIKE_SANITIZE=ON -DGAME_DEBUG=ON >/dev/null
cmake --build build/asan -j "$JOBS"
# The play command's optimised build must compile too (-O3 brings warnings of its own); the
# steady-frame allocation count runs there (the sanitizers allocate on purpose).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=ON -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/release -j "$JOBS" --target strikeline test_perf
# The browser build, played in headless Chromium with touch (scripts/web.sh installs its tools).
if [ "${STRIKE_SKIP_WEB:-0}" != 1 ]; then
  web_start=$SECONDS
  scripts/web.sh --build-only
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  STRIKE_SAVETOOL="$PWD/build/asan/tools/savetool" STRIKE_CONTENT_DIR="$PWD/content" \
    STRIKE_DESKTOP_BINARY="$PWD/build/release/app/strikeline" \
    node tests/web/browser-test.mjs build/web
  echo "browser build and tests: $((SECONDS - web_start)) s"
fi
ctest --test-dir build/asan --output-on-failure -j "$JOBS" --timeout 600
# The same code under clang, the compiler of the phone and browser toolchains, warnings as errors:
# everything builds and the unit tests run (the end-to-end runs are the sanitizer build's). The
# libraries also compile against libc++, so only library features both standard libraries have
# are used.
cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/clang -j "$JOBS"
ctest --test-dir build/clang --output-on-failure -j "$JOBS" --timeout 600 -E "GameEndToEnd|e2e_"
cmake -S . -B build/libcxx -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DSTRIKE_TESTS=OFF -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/libcxx -j "$JOBS" --target engine_core engine_physics engine_platform engine_render engine_ui \
      engine_anim engine_host strike_frame strike_util strike_game strike_samples strike_runtime
ctest --test-dir build/release --output-on-failure -R SteadyFrameAllocations --timeout 600
# The libFuzzer harnesses (clang build): each runs a short while from its seeds.
JOBS="$JOBS" scripts/fuzz.sh --smoke
