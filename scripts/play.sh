#!/usr/bin/env bash
# Installs what is missing, builds optimised and starts the game in a window.
# Extra arguments go to the game (see: scripts/play.sh --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=OFF -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/release --target strikeline
exec build/release/app/strikeline "$@"
