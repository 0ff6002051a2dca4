#!/usr/bin/env bash
# Sets up, builds and runs every test: a release build, then an AddressSanitizer + UBSan build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
jobs="${JOBS:-$(nproc)}"

# The window tests need a display; without one they run under a virtual X server.
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

for kind in release sanitize; do
  echo "== $kind build"
  "$root/tools/build.sh" "$kind"
  echo "== $kind tests"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "${run[@]}" ctest --test-dir "$root/build/$kind" --output-on-failure -j "$jobs"
  # ctest runs each test in a process of its own; run whole, a test that leaves the process changed
  # fails itself or the tests after it.
  for program in diskrider_tests diskrider_window_tests; do
    [ -x "$root/build/$kind/tests/$program" ] || continue
    echo "== $kind: $program whole, in one process"
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "${run[@]}" "$root/build/$kind/tests/$program" --gtest_brief=1
  done
done
