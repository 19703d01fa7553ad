#!/usr/bin/env bash
# Long fuzz run: builds the libFuzzer harnesses (clang, address and undefined-behaviour sanitizers)
# and runs each from its seeds, one after another or JOBS at a time. Each harness runs for SECONDS
# (default 600), or for RUNS inputs with --runs RUNS. New inputs found are kept in
# build/fuzz/long/KIND/corpus for the next run, crashing inputs in build/fuzz/long/KIND/artifacts.
#   scripts/fuzz.sh [SECONDS | --runs RUNS] [KIND...]     (kinds: fuzz/CMakeLists.txt)
#   scripts/fuzz.sh --smoke       (the test command's short run of every harness, as tests)
# Environment: JOBS (default 2) harnesses at once.
set -euo pipefail
cd "$(dirname "$0")/.."
smoke=0
limit=(-max_total_time="${1:-600}")
if [ "${1:-}" = "--smoke" ]; then smoke=1; shift
elif [ "${1:-}" = "--runs" ]; then limit=(-runs="$2"); shift 2
elif [ $# -gt 0 ]; then shift; fi
KINDS=("$@")
[ ${#KINDS[@]} -gt 0 ] || KINDS=(scene template project controller clip text script save savetext)
scripts/install-deps.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSTRIKE_FUZZ=ON -DSTRIKE_TESTS=OFF -DSTRIKE_BENCH=OFF \
  -DSTRIKE_WERROR=ON -DGAME_DEBUG=ON >/dev/null
cmake --build build/fuzz ${JOBS:+-j "$JOBS"} --target fuzz_all
export SDL_AUDIODRIVER=dummy LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
if [ "$smoke" -eq 1 ]; then
  exec ctest --test-dir build/fuzz --output-on-failure ${JOBS:+-j "$JOBS"}
fi
JOBS="${JOBS:-2}"
mkdir -p build/fuzz/long
failed=0
running=0
for kind in "${KINDS[@]}"; do
  fuzz/run.sh "build/fuzz/fuzz/fuzz_$kind" "$kind" "build/fuzz/long/$kind" "${limit[@]}" > "build/fuzz/long/$kind.summary" 2>&1 &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then wait -n || failed=1; running=$((running - 1)); fi
done
while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
for kind in "${KINDS[@]}"; do head -1 "build/fuzz/long/$kind.summary"; done
exit "$failed"
