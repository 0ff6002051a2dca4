#!/usr/bin/env bash
# Configures and builds one tree: tools/build.sh release|sanitize [TARGET...] (no target: everything)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:-release}"
# JOBS limits parallel compiles when several trees build on one machine.
jobs="${JOBS:-$(nproc)}"
case "$kind" in
  release)  dir="$root/build/release";  flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir="$root/build/sanitize"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISKRIDER_SANITIZE=ON -DDISKRIDER_BENCH=OFF) ;;
  *) echo "build: unknown kind '$kind' (release or sanitize)" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
shift || true
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
