#!/usr/bin/env bash
# Runs every benchmark of the release build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
for bench in "$root"/build/release/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
