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
ALL_KINDS=(scene template project controller clip text script save savetext)
usage() { sed -n '2,8s/^# \{0,1\}//p' "$0"; exit 2; }
smoke=0
limit=(-max_total_time=600)
case "${1:-}" in
  --smoke) smoke=1; shift ;;
  --runs)
    [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --runs needs a positive count" >&2; usage; }
    limit=(-runs="$2"); shift 2 ;;
  -h|--help) usage ;;
  *) if [[ "${1:-}" =~ ^[1-9][0-9]*$ ]]; then limit=(-max_total_time="$1"); shift; fi ;;
esac
KINDS=("$@")
[ ${#KINDS[@]} -gt 0 ] || KINDS=("${ALL_KINDS[@]}")
for kind in "${KINDS[@]}"; do
  [[ " ${ALL_KINDS[*]} " == *" $kind "* ]] || { echo "fuzz.sh: no harness \"$kind\" (kinds: ${ALL_KINDS[*]})" >&2; exit 2; }
done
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
