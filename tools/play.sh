#!/usr/bin/env bash
# Sets up, builds and plays the game in a window; without a display it says so and runs headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh" release
exe="$root/build/release/diskrider"
exec "$exe" --assets "$root/assets" "$@"
