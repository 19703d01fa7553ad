#!/usr/bin/env bash
# Soak run: the autoplayer plays stage after stage, headless, for many frames (default 100000,
# about 28 minutes of game time). Fails on a crash, an error in the log, or when no goal is scored.
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES="${1:-100000}"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=OFF -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/release --target strikeline
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
SDL_AUDIODRIVER=dummy build/release/app/strikeline --headless --autoplay --frames "$FRAMES" \
  --data-dir "$WORK" --events "$WORK/events.jsonl" 2> "$WORK/log.txt"
goals=$(grep -c '"event":"goal"' "$WORK/events.jsonl" || true)
losses=$(grep -c '"event":"game_over"' "$WORK/events.jsonl" || true)
errors=$(grep -c '^\[error\]' "$WORK/log.txt" || true)
echo "soak: $FRAMES frames, $goals goals, $losses lost attempts, $errors errors"
[ "$errors" -eq 0 ] && [ "$goals" -gt 0 ]
