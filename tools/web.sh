#!/usr/bin/env bash
# The game in a web browser (WebAssembly, WebGL 2):
#   tools/web.sh setup   Debian's emscripten and chromium, and the libraries built for the web from
#                        Debian's source packages into a cache outside the clone (reused when there)
#   tools/web.sh build   build/web/: index.html, diskrider.js, .wasm, .data (and the tests for node)
#   tools/web.sh test    the in-process tests under node, then a smoke test in headless Chromium
#   tools/web.sh serve   serves build/web on http://127.0.0.1:PORT (PORT=8080) for play
# JOBS limits parallel compiles (default 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${DISKRIDER_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/diskrider-web}"
prefix="$cache/prefix"
jobs="${JOBS:-3}"

log() { echo "web: $*"; }
die() { echo "web: $*" >&2; exit 1; }

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Debian's emscripten works offline once its node modules are found and its frozen cache has a
# writable copy that its config names.
emscripten_env() {
  export NODE_PATH=/usr/share/nodejs
  export EM_CONFIG="$cache/emscripten.config"
  export EM_FROZEN_CACHE=0
  if [ ! -f "$EM_CONFIG" ]; then
    mkdir -p "$cache"
    rm -rf "$cache/emcache.tmp"
    cp -a /usr/share/emscripten/cache "$cache/emcache.tmp"
    mv "$cache/emcache.tmp" "$cache/emcache"
    sed -e "s|^FROZEN_CACHE *=.*|FROZEN_CACHE = False|" /usr/share/emscripten/.emscripten >"$EM_CONFIG.tmp"
    printf "\nCACHE = '%s'\n" "$cache/emcache" >>"$EM_CONFIG.tmp"
    mv "$EM_CONFIG.tmp" "$EM_CONFIG"
  fi
}

install_packages() {
  local packages=(emscripten chromium dpkg-dev tcl gzip python3 cmake ninja-build openssl
    fonts-dejavu-core fonts-droid-fallback fonts-nanum)
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  # Source packages come from the same suite as the binaries.
  local sources=/etc/apt/sources.list.d/diskrider-web-src.sources
  local added_sources=0
  if ! grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
    local suite
    suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    log "adding a deb-src entry for $suite"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$suite" "$suite" | "${sudo_cmd[@]}" tee "$sources" >/dev/null
    added_sources=1
  fi
  if [ ${#missing[@]} -gt 0 ] || [ $added_sources -eq 1 ]; then
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Unpacks a Debian source package once; its folder goes into source_dir.
fetch_source() {
  local package="$1"
  mkdir -p "$cache/src" "$cache/logs"
  local dir
  dir="$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n 1)"
  if [ -z "$dir" ]; then
    # Debian's patches are applied: they carry its fixes.
    (cd "$cache/src" && apt-get source -qq "$package" >"$cache/logs/source-$package.log" 2>&1) ||
      die "apt-get source $package failed; see $cache/logs/source-$package.log"
    dir="$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n 1)"
  fi
  [ -n "$dir" ] || die "the source of $package did not unpack"
  source_dir="$dir"
}

# Builds one library unless the cache holds it built by the same recipe (package, builder, flags).
dependency() {
  local name="$1" package="$2" builder="$3"
  shift 3
  local recipe="$package $builder $*" stamp="$cache/stamps/$name"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then return; fi
  log "building $name"
  local started=$SECONDS
  fetch_source "$package"
  "$builder" "$name" "$source_dir" "$@"
  mkdir -p "$cache/stamps"
  printf '%s' "$recipe" >"$stamp"
  log "built $name in $((SECONDS - started)) s"
}

cmake_dependency() {
  local name="$1" source="$2"
  shift 2
  local build="$cache/build/$name"
  rm -rf "$build"
  emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$cache/logs/$name.log" 2>&1 ||
    die "configuring $name failed; see $cache/logs/$name.log"
  cmake --build "$build" -j "$jobs" >>"$cache/logs/$name.log" 2>&1 || die "building $name failed; see $cache/logs/$name.log"
  cmake --install "$build" >>"$cache/logs/$name.log" 2>&1 || die "installing $name failed"
  rm -rf "$build"
}

# The amalgamation (one sqlite3.c) is generated from Debian's full source tree with the host's tools,
# then compiled for the web with the given flags.
sqlite_dependency() {
  local name="$1" source="$2"
  shift 2
  local build="$cache/build/$name"
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && "$source/configure" --disable-tcl --disable-readline >"$cache/logs/$name.log" 2>&1 &&
    make sqlite3.c >>"$cache/logs/$name.log" 2>&1) || die "generating the SQLite amalgamation failed; see $cache/logs/$name.log"
  emcc -O2 -c "$build/sqlite3.c" -o "$build/sqlite3.o" "$@" >>"$cache/logs/$name.log" 2>&1 || die "compiling SQLite failed"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$prefix/include/sqlite3.h"
  rm -rf "$build"
}

build_dependencies() {
  mkdir -p "$prefix/include" "$prefix/lib" "$cache/logs"
  local started=$SECONDS

  dependency sdl2 libsdl2 cmake_dependency -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  dependency freetype freetype cmake_dependency -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
  dependency sdl2-ttf libsdl2-ttf cmake_dependency -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_INSTALL=ON
  # PNG through the library's own stb_image reader: no libpng or zlib to build.
  dependency sdl2-image libsdl2-image cmake_dependency -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
  # Sound: WAV, and Ogg Vorbis through the library's own stb_vorbis reader.
  dependency sdl2-mixer libsdl2-mixer cmake_dependency -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_VORBIS=STB
  # Single precision, as Debian's own build: the same physics as the native game.
  dependency bullet bullet cmake_dependency -DBUILD_BULLET3=OFF -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_DOUBLE_PRECISION=OFF
  # mbed TLS rather than OpenSSL: the helpers need AES, PBKDF2 and Base64, a few kilobytes of it.
  dependency mbedtls mbedtls cmake_dependency -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF \
    -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
  # A rollback journal rather than WAL: each commit leaves one self-contained file for IndexedDB.
  dependency sqlite sqlite3 sqlite_dependency -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_USE_ALLOCA
  dependency googletest googletest cmake_dependency -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON

  # Header-only libraries: Debian's own headers, in a folder of their own so that no other host
  # header can reach the web build.
  for dir in nlohmann glm CLI fmt spdlog; do
    if [ ! -d "$prefix/include/$dir" ]; then
      cp -a "/usr/include/$dir" "$prefix/include/$dir.tmp"
      mv "$prefix/include/$dir.tmp" "$prefix/include/$dir"
    fi
  done

  if [ ! -d "$cache/node/node_modules/playwright-core" ]; then
    log "installing playwright-core from npm"
    mkdir -p "$cache/node"
    [ -f "$cache/node/package.json" ] || echo '{"private": true}' >"$cache/node/package.json"
    (cd "$cache/node" && npm install --silent --no-audit --no-fund playwright-core@1 >/dev/null)
  fi
  log "dependencies ready in $cache ($((SECONDS - started)) s)"
}

setup() {
  local started=$SECONDS
  install_packages
  emscripten_env
  build_dependencies
  log "setup done in $((SECONDS - started)) s"
}

build() {
  emscripten_env
  [ -f "$prefix/lib/libgtest.a" ] || die "the web libraries are not built: run tools/web.sh setup first"
  local dir="$root/build/web-cmake" started=$SECONDS
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDISKRIDER_WEB_PREFIX="$prefix" \
    -DDISKRIDER_WEB_OUTPUT="$root/build/web" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # The faces of the languages written in other characters are fetched only when chosen.
  mkdir -p "$root/build/web/fonts"
  cp -u /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf \
    "$root/build/web/fonts/"
  log "build/web is ready ($((SECONDS - started)) s)"
}

# The same scripted runs headless, natively and under node, must write the same event log and state.
headless_parity() {
  local native="$root/build/release/diskrider"
  if [ ! -x "$native" ]; then
    log "headless parity: skipped, there is no native build (tools/build.sh release)"
    return 0
  fi
  local work
  work="$(mktemp -d)"
  printf '10 down 540 960\n14 up\n' >"$work/tap.txt"
  local scripts="$root/tests/data/scripts"
  local runs=("$work/tap.txt" "$scripts/stage_1_win.txt" "$scripts/stage_3_win.txt --pref LEVEL_COUNT=3") failed=0 run
  for run in "${runs[@]}"; do
    local script="${run%% *}" extra=()
    [ "$run" = "$script" ] || read -r -a extra <<<"${run#* }"
    for side in native node; do
      rm -rf "$work/data-$side"
      local program=("$native")
      [ $side = native ] || program=(node --no-experimental-fetch "$root/build/web-cmake/node/diskrider.js")
      "${program[@]}" --headless --assets "$root/assets" --data-dir "$work/data-$side" --script "$script" \
        --events "$work/events-$side.jsonl" --state "$work/state-$side.json" --max-frames 2400 \
        --clock-start 2025-06-01T12:00:00Z "${extra[@]}" >/dev/null
    done
    if cmp -s "$work/events-native.jsonl" "$work/events-node.jsonl" && cmp -s "$work/state-native.json" "$work/state-node.json"; then
      log "headless parity: ${run#"$root/"}: the same $(wc -l <"$work/events-node.jsonl") events and state natively and under node"
    else
      log "headless parity: ${run#"$root/"}: the native and node runs differ (is build/release up to date?):"
      diff "$work/events-native.jsonl" "$work/events-node.jsonl" | head -n 20 || true
      failed=1
    fi
  done
  rm -rf "$work"
  return $failed
}

# The in-process tests under node, all in one process; a test that fails there is run again on its
# own, as ctest runs each test natively, and counts as passed only if it passes alone.
node_tests() {
  # The clock's range there is that of a microsecond time point (the browser's C++ library), which
  # holds the moves this test expects refused at the end of a nanosecond one (the native library's).
  local program=(node --no-experimental-fetch "$root/build/web-cmake/node/diskrider_tests.js"
    "--gtest_filter=-HeadlessDevice.TheClockRefusesMovesPastTheYearsItCanHold")
  local output="$root/build/web-cmake/node-tests.log"
  log "in-process tests under node (output in ${output#"$root/"})"
  if "${program[@]}" >"$output" 2>&1; then
    grep -E '^\[==========\] .* ran|^\[  PASSED  \]' "$output"
    return 0
  fi
  grep -E '^\[==========\] .* ran|^\[  PASSED  \]' "$output" || true
  local failed=() name alone=0 broken=0
  mapfile -t failed < <(sed -n 's/^\[  FAILED  \] \([^ ,]*\)[ ,].*/\1/p' "$output" | grep -v '^[0-9]*$' | sort -u)
  if [ ${#failed[@]} -eq 0 ]; then
    tail -n 30 "$output"
    die "the node test run failed"
  fi
  for name in "${failed[@]}"; do
    if "${program[@]}" --gtest_filter="$name" >"$output.alone" 2>&1; then
      alone=$((alone + 1))
      log "  $name fails after the tests before it and passes on its own (an order dependence)"
    else
      broken=$((broken + 1))
      cat "$output.alone"
      log "  $name FAILED on its own too"
    fi
  done
  rm -f "$output.alone"
  echo "node: $alone passed on their own, $broken failed"
  [ $broken -eq 0 ]
}

run_tests() {
  build
  local started=$SECONDS
  node_tests
  headless_parity
  log "smoke test in headless Chromium"
  PLAYWRIGHT_DIR="$cache/node" node "$root/tests/web/smoke.mjs" "$root/build/web" "$root/build/web-smoke"
  log "web tests done in $((SECONDS - started)) s"
}

serve() {
  [ -f "$root/build/web/index.html" ] || build
  exec node "$root/tools/web-server.mjs" "$root/build/web" "${PORT:-8080}"
}

command="${1:-}"
case "$command" in
  setup) setup ;;
  build) build ;;
  test) run_tests ;;
  serve) serve ;;
  *) echo "usage: tools/web.sh setup|build|test|serve" >&2; exit 2 ;;
esac
