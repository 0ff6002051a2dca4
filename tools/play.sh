#!/usr/bin/env bash
# Sets up, builds and plays the game in a window. Without a display it says so, then plays one
# headless run of the main scene (a tap, then the runner on its own) and prints how it ended.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
# Only what the game needs: the executable and its window front end, not the tests or benchmarks.
"$root/tools/build.sh" release diskrider diskrider_window
exe="$root/build/release/diskrider"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" --assets "$root/assets" "$@"
fi

# The executable explains why no window opens and which commands work instead.
"$exe" --assets "$root/assets" "$@" || true
echo
echo "play: no display, so here is one headless run of the main scene instead"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '10 down 540 960\n14 up\n' >"$work/tap.txt"
"$exe" --headless --assets "$root/assets" --data-dir "$work/data" --script "$work/tap.txt" \
  --events "$work/events.jsonl" --state "$work/state.json" --max-frames 900
grep -E '"event":"(run_started|run_ended|dialog_shown)"' "$work/events.jsonl" || true
