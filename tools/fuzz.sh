#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan) and runs them, at most JOBS at a time, each in one
# process seeded from the committed content:
#   tools/fuzz.sh [--runs N] [--time SECONDS] [--jobs J] [target...]
# Defaults: 10000000 runs, no time limit, 3 jobs, every target. Each target's log is
# build/fuzz/logs/<target>.log, its working corpus build/fuzz/corpus/<target>; the summary gives the
# inputs run, the seconds and the rate. A crash leaves build/fuzz/crashes/<target>/crash-*.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=10000000
seconds=0
jobs=3
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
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
    template_fuzzer) echo "$root/assets/Prefabs $root/assets/Stage" ;;
    scene_fuzzer) echo "$root/assets/Scenes $root/assets/Stage" ;;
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
  echo "-max_len=4096"
}

mkdir -p "$build/logs"
run_one() {
  local target="$1"
  mkdir -p "$build/corpus/$target" "$build/crashes/$target"
  local started=$SECONDS
  # shellcheck disable=SC2046
  "$build/fuzz/$target" -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target/" $(options "$target") \
    "$build/corpus/$target" $(seeds "$target") >"$build/logs/$target.log" 2>&1
  local code=$?
  local done_runs
  done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo 0)
  local took=$((SECONDS - started))
  echo "$target: $done_runs inputs in ${took} s ($((done_runs / (took > 0 ? took : 1))) a second), exit $code"
}

failed=0
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=1; done
  run_one "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
