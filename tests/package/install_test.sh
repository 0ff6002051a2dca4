#!/usr/bin/env bash
# Builds the .deb from a build tree, unpacks it into a scratch root and plays the installed game from
# there: a screenshot and a headless run, with no --assets flag, reading the installed assets.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/out/*.deb)"
dpkg-deb -x "$deb" "$work/root"
root="$work/root/usr"
for file in games/diskrider games/diskrider_window share/games/diskrider/assets/Scenes/MainScene.json \
    share/games/diskrider/assets/Audio/music.wav share/applications/com.kelvra.diskrider.desktop \
    share/metainfo/com.kelvra.diskrider.metainfo.xml share/icons/hicolor/48x48/apps/com.kelvra.diskrider.png \
    share/icons/hicolor/512x512/apps/com.kelvra.diskrider.png share/doc/diskrider/copyright \
    share/doc/diskrider/changelog.gz; do
  [ -e "$root/$file" ] || { echo "package: $file is missing"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-mixer" || { echo "package: no dependency on SDL2_mixer"; exit 1; }
# Docks tie the window to the menu entry by its class, which the window takes from the entry's name.
desktop="$root/share/applications/com.kelvra.diskrider.desktop"
grep -qx "StartupWMClass=com.kelvra.diskrider" "$desktop" || { echo "package: no StartupWMClass matching the entry"; exit 1; }
grep -q "com.kelvra.diskrider" "$root/games/diskrider_window" || { echo "package: the window does not carry the class"; exit 1; }
head -1 "$root/share/doc/diskrider/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  { echo "package: the copyright file is not machine-readable"; exit 1; }
if command -v lintian >/dev/null; then
  # Errors fail the package; warnings (no manual page) are reported only.
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  if grep -q "^E: " "$work/lintian.log"; then cat "$work/lintian.log"; echo "package: lintian reports errors"; exit 1; fi
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/com.kelvra.diskrider.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/share/metainfo/com.kelvra.diskrider.metainfo.xml" >/dev/null
fi

# The installed game reads its own assets: a text changed there shows in the game.
sed -i 's/\tTap to start\t/\tTap to start (installed)\t/' "$root/share/games/diskrider/assets/Localize.tsv"
printf '30 quit\n' >"$work/run.txt"
"$root/games/diskrider" --headless --data-dir "$work/data" --script "$work/run.txt" --state "$work/state.json" \
  --language English >"$work/headless.log" 2>&1 || { cat "$work/headless.log"; exit 1; }
grep -q "Tap to start (installed)" "$work/state.json" || { echo "package: the installed assets were not read"; exit 1; }

"$root/games/diskrider" --screenshot "$work/shot.png" --frames 10 --size 270x480 --data-dir "$work/data" \
  >"$work/shot.log" 2>&1 || { cat "$work/shot.log"; exit 1; }
[ "$(stat -c %s "$work/shot.png")" -gt 10000 ] || { echo "package: the screenshot is empty"; exit 1; }
echo "package: $(basename "$deb") unpacks, reads its own assets and draws: $(cat "$work/shot.log")"
