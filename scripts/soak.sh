#!/usr/bin/env bash
# Soak run: the autoplayer plays every stage in turn, headless, for many frames in all (default
# 100000, about 28 minutes of game time). Fails on a crash, an error in the log, or when no goal
# is scored.
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES="${1:-100000}"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=OFF -DSTRIKE_BENCH=OFF >/dev/null
cmake --build build/release --target strikeline
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
STAGES=6
for stage in $(seq 0 $((STAGES - 1))); do
  SDL_AUDIODRIVER=dummy build/release/app/strikeline --headless --autoplay --stage "$stage" --frames $((FRAMES / STAGES)) \
    --data-dir "$WORK" --events - >> "$WORK/events.jsonl" 2>> "$WORK/log.txt"
done
goals=$(grep -c '"event":"goal"' "$WORK/events.jsonl" || true)
losses=$(grep -c '"event":"game_over"' "$WORK/events.jsonl" || true)
errors=$(grep -c '^\[error\]' "$WORK/log.txt" || true)
echo "soak: $FRAMES frames, $goals goals, $losses lost attempts, $errors errors"
[ "$errors" -eq 0 ] && [ "$goals" -gt 0 ]
