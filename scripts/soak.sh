#!/usr/bin/env bash
# Soak run under the address and undefined-behaviour sanitizers: the autoplayer plays every stage
# of the content's stage list in turn, headless, FRAMES frames each (default 3600, one minute of
# game time). It counts goals and attempts per stage and samples the memory in use. It fails on a
# crash or sanitizer report, an error in the log, a stage listed in tests/e2e/autoplay_cleared_stages.txt
# that scores no goal, or a run whose memory keeps growing (its last quarter's peak above the first
# quarter's by more than 20 %).
#   scripts/soak.sh [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES="${1:-3600}"
CLEARED_LIST=tests/e2e/autoplay_cleared_stages.txt
scripts/install-deps.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIKE_SANITIZE=ON -DGAME_DEBUG=ON >/dev/null
cmake --build build/asan --target strikeline
export SDL_AUDIODRIVER=dummy LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A small quarantine, so that the memory in use levels off soon when nothing leaks.
export ASAN_OPTIONS="quarantine_size_mb=16"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The stages are the scenes "Stage_NN" of the project's scene list.
mapfile -t STAGES < <(grep -o '"Stage_[0-9]*"' content/project.json | tr -d '"' | sed 's/^Stage_0*//; s/^$/0/' | sort -n -u)
[ "${#STAGES[@]}" -gt 0 ] || { echo "soak: no Stage_NN scenes in content/project.json" >&2; exit 1; }

# Resident memory of a process in KB, sampled every 0.2 s until it ends, one value a line.
sample_memory() {
  local pid=$1 out=$2
  while [ -r "/proc/$pid/status" ]; do
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >> "$out" || true
    sleep 0.2
  done
}

failed=0
printf '%-6s %8s %6s %10s %12s %12s\n' stage attempts goals peak_MB first_q_MB last_q_MB
for stage in "${STAGES[@]}"; do
  events="$WORK/events_$stage.jsonl" log="$WORK/log_$stage.txt" mem="$WORK/mem_$stage.txt"
  : > "$mem"
  build/asan/app/strikeline --headless --autoplay --stage "$stage" --frames "$FRAMES" \
    --data-dir "$WORK/data" --events "$events" 2> "$log" > /dev/null &
  pid=$!
  sample_memory "$pid" "$mem"
  code=0
  wait "$pid" || code=$?
  # Goals and attempts while this stage was the one set up (a goal moves the game to the next).
  read -r attempts goals < <(awk -v want="$stage" '
    /"event":"stage_set_up"/ { match($0, /"stage":[0-9]+/); current = substr($0, RSTART + 8, RLENGTH - 8) }
    /"event":"play_started"/ && current == want { a++ }
    /"event":"goal"/ && current == want { g++ }
    END { print a + 0, g + 0 }' "$events")
  read -r peak first last < <(awk '{ v[NR] = $1 } END {
      n = NR; q = int(n / 4); if (q < 1) q = 1
      for (i = 1; i <= n; i++) { if (v[i] > peak) peak = v[i]; if (i <= q && v[i] > f) f = v[i]; if (i > n - q && v[i] > l) l = v[i] }
      printf "%d %d %d\n", peak / 1024, f / 1024, l / 1024 }' "$mem")
  printf '%-6s %8s %6s %10s %12s %12s\n' "$stage" "$attempts" "$goals" "$peak" "$first" "$last"
  errors=$(grep -c '^\[error\]' "$log" || true)
  if [ "$code" -ne 0 ] || grep -q 'ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer' "$log"; then
    echo "soak: stage $stage: the run failed (exit $code)"; tail -30 "$log"; failed=1
  elif [ "$errors" -ne 0 ]; then
    echo "soak: stage $stage: $errors errors in the log"; grep '^\[error\]' "$log" | head -5; failed=1
  fi
  if [ "$goals" -eq 0 ] && grep -qx "$stage" "$CLEARED_LIST" 2>/dev/null; then
    echo "soak: stage $stage is no longer cleared by the autoplayer (listed in $CLEARED_LIST)"; failed=1
  elif [ "$goals" -gt 0 ] && ! grep -qx "$stage" "$CLEARED_LIST" 2>/dev/null; then
    echo "soak: note: stage $stage is cleared now; add it to $CLEARED_LIST"
  fi
  if [ "$first" -gt 0 ] && [ $((last * 100)) -gt $((first * 120)) ]; then
    echo "soak: stage $stage: memory grew from $first MB to $last MB during the run"; failed=1
  fi
done
exit "$failed"
