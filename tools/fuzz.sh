#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan) and runs them, at most JOBS at a time, each in one
# process seeded from the committed content:
#   tools/fuzz.sh [--runs N] [--time SECONDS] [--jobs J] [--workers W] [target...]
# Defaults: 10000000 runs, no time limit, 3 jobs, every target, each target in one process (--workers
# splits a target's runs over W processes sharing its corpus, each taking one of the J jobs). Each target's log is
# build/fuzz/logs/<target>.log, its working corpus build/fuzz/corpus/<target>; the summary gives the
# inputs run, the seconds and the rate. A crash leaves build/fuzz/crashes/<target>/crash-*.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=10000000
seconds=0
jobs=3
workers=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(csv_reader_fuzzer parameter_table_fuzzer localize_fuzzer template_fuzzer scene_fuzzer prefs_entry_fuzzer
     settings_fuzzer script_fuzzer command_line_fuzzer)
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

build="$root/build/fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISKRIDER_FUZZ=ON -DDISKRIDER_SANITIZE=ON \
  -DDISKRIDER_WINDOW=OFF -DDISKRIDER_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Seeds: the content the game ships and the scripts the tests play; single files get a folder.
seeds() {
  case "$1" in
    csv_reader_fuzzer|parameter_table_fuzzer) echo "$root/assets/MasterData" ;;
    localize_fuzzer) one_file "$1" "$root/assets/Localize.tsv" ;;
    template_fuzzer) echo "$root/assets/Prefabs $root/assets/Stage $root/fuzz/seeds/template" ;;
    scene_fuzzer) echo "$root/assets/Scenes $root/assets/Stage $root/fuzz/seeds/scene" ;;
    prefs_entry_fuzzer) echo "$root/fuzz/seeds/prefs_entry" ;;
    settings_fuzzer) one_file "$1" "$root/assets/settings.json" ;;
    script_fuzzer) echo "$root/tests/data/scripts" ;;
    command_line_fuzzer) echo "$root/fuzz/seeds/command_line" ;;
  esac
}
one_file() {
  local dir="$build/seeds/$1"
  mkdir -p "$dir"
  cp "$2" "$dir/"
  echo "$dir"
}
options() {
  local dict="$root/fuzz/${1%_fuzzer}.dict"
  [ -f "$dict" ] && echo "-dict=$dict"
  # An input taking over 5 s is a fault; the template readers reach their limits within 4 KB through
  # a mutator that nests and places templates (fuzz/StructureMutator.h).
  echo "-max_len=4096 -timeout=5"
}

mkdir -p "$build/logs"
run_one() {
  local target="$1" worker="$2"
  local log="$build/logs/$target.log"
  [ "$workers" -gt 1 ] && log="$build/logs/$target.$worker.log"
  mkdir -p "$build/corpus/$target" "$build/crashes/$target"
  local started=$SECONDS
  local code=0
  # shellcheck disable=SC2046
  "$build/fuzz/$target" -runs="$((runs / workers))" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target/" $(options "$target") \
    "$build/corpus/$target" $(seeds "$target") >"$log" 2>&1 || code=$?
  local done_runs
  done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  local slowest
  slowest=$(grep -o 'stat::slowest_unit_time_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  local took=$((SECONDS - started))
  echo "$target${worker:+ (worker $worker)}: $done_runs inputs in ${took} s ($((done_runs / (took > 0 ? took : 1))) a second), slowest input ${slowest} s, exit $code"
  return $code
}

failed=0
pids=()
for target in "${targets[@]}"; do
  for ((worker = 1; worker <= workers; worker++)); do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=1; done
    if [ "$workers" -gt 1 ]; then run_one "$target" "$worker" & else run_one "$target" "" & fi
    pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
