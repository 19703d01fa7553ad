#!/usr/bin/env bash
# Soak run under the address and undefined-behaviour sanitizers: one headless process in which the
# autoplayer plays every stage of the content in turn, from the first to the last and round again
# (the ending leads back to the stages), FRAMES frames in all (default 1,000,000: about 64 rounds).
# It samples the memory in use and fails on a crash or sanitizer report, an error in the log, a
# stage listed in tests/e2e/autoplay_cleared_stages.txt that is not cleared in some round, a stage
# whose moments (each frame counted from its set-up, up to its clear) differ from its first round,
# or, in a run of 200,000 frames or more, memory in use that keeps growing (the last quarter's
# peak above the second quarter's by more than 10 %).
#   scripts/soak.sh [FRAMES]
# STRIKE_SOAK_BINARY names a built program to run instead of building the sanitizer tree.
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES="${1:-1000000}"
CLEARED_LIST=tests/e2e/autoplay_cleared_stages.txt
BINARY="${STRIKE_SOAK_BINARY:-}"
if [ -z "$BINARY" ]; then
  scripts/install-deps.sh
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIKE_SANITIZE=ON -DGAME_DEBUG=ON >/dev/null
  cmake --build build/asan --target strikeline
  BINARY=build/asan/app/strikeline
fi
export SDL_AUDIODRIVER=dummy LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A small quarantine, so that the memory in use levels off soon when nothing leaks.
export ASAN_OPTIONS="quarantine_size_mb=16"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
events="$WORK/events.jsonl" log="$WORK/log.txt" mem="$WORK/mem.txt"
: > "$mem"

"$BINARY" --headless --autoplay --stage 0 --frames "$FRAMES" --content content \
  --data-dir "$WORK/data" --events "$events" 2> "$log" > /dev/null &
pid=$!
# Resident memory in KB every 0.2 s until the process ends, one value a line.
while [ -r "/proc/$pid/status" ]; do
  awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >> "$mem" || true
  sleep 0.2
done
code=0
wait "$pid" || code=$?

failed=0
if [ "$code" -ne 0 ] || grep -q 'ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer' "$log"; then
  echo "soak: the run failed (exit $code)"; tail -30 "$log"; failed=1
elif errors=$(grep -c '^\[error\]' "$log"); then
  echo "soak: $errors errors in the log"; grep '^\[error\]' "$log" | head -5; failed=1
fi
python3 scripts/soak_rounds.py "$events" "$CLEARED_LIST" || failed=1

read -r samples second last < <(awk '{ v[NR] = $1 } END {
    n = NR; q = int(n / 4); if (q < 1) q = 1
    for (i = 1; i <= n; i++) { if (i > q && i <= 2 * q && v[i] > s) s = v[i]; if (i > n - q && v[i] > l) l = v[i] }
    printf "%d %d %d\n", n, s / 1024, l / 1024 }' "$mem")
echo "soak: $FRAMES frames; memory in use: second quarter's peak $second MB, last quarter's $last MB ($samples samples)"
if [ "$FRAMES" -ge 200000 ] && [ "$second" -gt 0 ] && [ $((last * 100)) -gt $((second * 110)) ]; then
  echo "soak: memory grew from $second MB to $last MB during the run"; failed=1
fi
exit "$failed"
