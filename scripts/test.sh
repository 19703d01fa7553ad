#!/usr/bin/env bash
# Installs what is missing, builds with the address and undefined-behaviour sanitizers and runs
# every test (unit, rendering, end to end, and short smokes of the soak and fuzz jobs).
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
# The play command's optimised build must compile too (-O3 brings warnings of its own).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=OFF -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/release -j "$JOBS" --target strikeline
ctest --test-dir build/asan --output-on-failure -j "$JOBS" --timeout 600
