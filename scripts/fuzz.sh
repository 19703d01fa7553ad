#!/usr/bin/env bash
# Long fuzz run: damaged scene and save files (default 20000 inputs per case) fed to the loaders
# under the address and undefined-behaviour sanitizers. The test command runs a short version.
set -euo pipefail
cd "$(dirname "$0")/.."
ITERATIONS="${1:-20000}"
scripts/install-deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIKE_SANITIZE=ON -DGAME_DEBUG=ON >/dev/null
cmake --build build/asan --target test_e2e
SDL_AUDIODRIVER=dummy STRIKE_FUZZ_ITERATIONS="$ITERATIONS" \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" build/asan/tests/test_e2e --gtest_filter='ContentFuzz.*'
