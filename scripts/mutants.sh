#!/usr/bin/env bash
# A check of the test suite itself: each patch in tests/mutants/ puts one fault a developer could
# make into a copy of the source; the copy is built, the fast tests run and, when they all pass,
# the whole suite. A fault that no test catches "survived". A patch that no longer applies to
# the source is "stale" (refresh it), one that does not compile is "broken"; neither counts.
# At the end it prints each fault's result and the share caught per folder.
#
# Usage: scripts/mutants.sh [-j N] [--build DIR] [PATCH...]
#   -j N         build and test jobs (default 5)
#   --build DIR  working folder: the source copy and its build (default build/mutants)
#   PATCH...     the patches to try (default every tests/mutants/*.patch)
# Slow (a build and test run per fault); it is not part of scripts/test.sh.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=5
WORK=build/mutants
PATCHES=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j) JOBS=$2; shift 2 ;;
    --build) WORK=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) PATCHES+=("$(realpath "$1")"); shift ;;
  esac
done
[ ${#PATCHES[@]} -gt 0 ] || PATCHES=("$ROOT"/tests/mutants/*.patch)
mkdir -p "$WORK"
WORK=$(realpath "$WORK")
SRC=$WORK/src
OUT=$WORK/out
LOGS=$WORK/logs
RESULTS=$WORK/results.txt

export SDL_AUDIODRIVER=dummy
export MESA_GLES_VERSION_OVERRIDE=3.0
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# The end-to-end and whole-stage runs: the fast tests are everything else.
SLOW='e2e_|GameEndToEnd|StageSol|ContentFuzz'

# The copy: the files git knows of (committed or not), as they are in the working tree. Only files
# whose content changed since the last run are written (with the time of now), so the build redoes
# what changed and nothing else: a file put back with an older time (an edit undone, a run cut
# short while a patch was in) is rebuilt too.
rm -rf "$LOGS" "$WORK/new"
mkdir -p "$SRC" "$LOGS" "$WORK/new"
git ls-files -z --cached --others --exclude-standard | grep -zv '^build/' | tar --null -T - -cf - | tar -xf - -C "$WORK/new"
(cd "$WORK/new" && find . -type f -print0) | while IFS= read -r -d '' f; do
  cmp -s "$WORK/new/$f" "$SRC/$f" || { mkdir -p "$(dirname "$SRC/$f")"; cp "$WORK/new/$f" "$SRC/$f"; }
done
(cd "$SRC" && find . -type f -print0) | while IFS= read -r -d '' f; do [ -e "$WORK/new/$f" ] || rm -f "$SRC/$f"; done
rm -rf "$WORK/new"

cmake -S "$SRC" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=ON -DSTRIKE_BENCH=OFF -DGAME_DEBUG=ON >"$LOGS/configure.log" 2>&1 ||
  { echo "configure failed: $LOGS/configure.log"; exit 1; }

build() { cmake --build "$OUT" -j "$JOBS" >"$1" 2>&1; }
# Runs ctest with the given filter arguments; the names of failed tests go to the log's end.
run_tests() {
  local log=$1; shift
  ctest --test-dir "$OUT" -j "$JOBS" --timeout 600 --stop-on-failure "$@" >"$log" 2>&1
}
failed_names() { sed -n '/^The following tests FAILED:/,$p' "$1" | sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+).*/\1/p' | head -3 | paste -sd ' ' -; }

echo "building the unchanged copy ..."
build "$LOGS/baseline-build.log" || { echo "the unchanged source does not build: $LOGS/baseline-build.log"; exit 1; }
run_tests "$LOGS/baseline-fast.log" -E "$SLOW" || { echo "fast tests fail without a fault: $LOGS/baseline-fast.log"; exit 1; }

: >"$RESULTS"
for patch in "${PATCHES[@]}"; do
  name=$(basename "$patch" .patch)
  file=$(sed -n 's|^+++ b/||p' "$patch" | head -1)
  # game/ and engine/ count by their subfolder; a file directly in one, and every other folder, by the top.
  case "$file" in
    game/*/*|engine/*/*) folder=$(echo "$file" | cut -d/ -f1-2) ;;
    *) folder=$(echo "$file" | cut -d/ -f1) ;;
  esac
  if ! patch -p1 --dry-run --fuzz=0 --no-backup-if-mismatch --forward --silent -d "$SRC" <"$patch" >/dev/null 2>&1; then
    result=stale; detail="does not apply: refresh it"
  else
    patch -p1 --fuzz=0 --no-backup-if-mismatch --forward --silent -d "$SRC" <"$patch" >/dev/null
    if ! build "$LOGS/$name-build.log"; then
      result=broken; detail="does not compile"
    elif ! run_tests "$LOGS/$name-fast.log" -E "$SLOW"; then
      result=killed; detail="fast: $(failed_names "$LOGS/$name-fast.log")"
    elif ! run_tests "$LOGS/$name-all.log"; then
      result=killed; detail="whole suite only: $(failed_names "$LOGS/$name-all.log")"
    else
      result=SURVIVED; detail="no test failed"
    fi
    patch -R -p1 --fuzz=0 --no-backup-if-mismatch --silent -d "$SRC" <"$patch" >/dev/null
  fi
  printf '%-9s %-14s %s  (%s)\n' "$result" "$folder" "$name" "$detail" | tee -a "$RESULTS"
done
build "$LOGS/restore-build.log" >/dev/null 2>&1 || true

echo
echo "caught per folder (stale and broken patches left out):"
awk '$1 != "stale" && $1 != "broken" { n[$2]++; if ($1 == "killed") k[$2]++ }
     END { for (f in n) { printf "  %-14s %d/%d\n", f, k[f], n[f]; tk += k[f]; tn += n[f] }
           if (tn) printf "  %-14s %d/%d (%d %%)\n", "all", tk, tn, 100 * tk / tn }' "$RESULTS" | sort
grep -c '^SURVIVED' "$RESULTS" >/dev/null && { echo; echo "survivors:"; grep '^SURVIVED' "$RESULTS"; }
grep -q '^stale' "$RESULTS" && { echo; echo "stale patches:"; grep '^stale' "$RESULTS"; }
exit 0
