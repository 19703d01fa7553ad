#!/usr/bin/env bash
# Runs one harness from its seeds, with the JSON dictionary for the JSON kinds; further arguments
# go to libFuzzer (-runs=N, -max_total_time=S, ...). New inputs it finds stay in WORK/corpus,
# crashing inputs in WORK/artifacts. Prints the executions and the crash count at the end.
# STRIKE_FUZZ_FRESH=1 starts from the seeds alone (the tests do, so each run does the same work).
#   fuzz/run.sh HARNESS KIND WORK [LIBFUZZER OPTIONS...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
harness="$1"; kind="$2"; work="$3"; shift 3
rm -rf "$work/seeds"
if [ "${STRIKE_FUZZ_FRESH:-0}" = 1 ]; then rm -rf "$work/corpus"; fi
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts" "$work/scratch"
touch "$work/started"  # artifacts newer than this are this run's
"$here/seeds.sh" "$kind" "$work/seeds"
dict=()
case "$kind" in text|save|savetext) ;; *) dict=(-dict="$here/json.dict") ;; esac
# Scratch files (the harness writes each input to one) live in memory when the system offers it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; else export TMPDIR="$work/scratch"; fi
# Shorter allocation stacks: the sanitizer's bookkeeping per allocation is a large part of a run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=8"
TMPDIR="$TMPDIR" "$harness" "${dict[@]}" -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
  -rss_limit_mb=2048 -timeout=20 -max_len=40000 "$@" "$work/corpus" "$work/seeds" > "$work/log.txt" 2>&1
code=$?
executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' | tail -1)
crashes=$(find "$work/artifacts" -type f -newer "$work/started" | wc -l)
echo "fuzz $kind: ${executions:-0} executions, $crashes crashes (exit $code; log $work/log.txt)"
if [ "$code" -ne 0 ] || [ "$crashes" -ne 0 ]; then
  tail -40 "$work/log.txt"
  exit 1
fi
