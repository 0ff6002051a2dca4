#!/usr/bin/env bash
# Sets up, builds and runs every test: a release build, then an AddressSanitizer + UBSan build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
jobs="$(nproc)"
for kind in release sanitize; do
  echo "== $kind build"
  "$root/tools/build.sh" "$kind"
  echo "== $kind tests"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build/$kind" --output-on-failure -j "$jobs"
done
