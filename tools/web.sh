#!/usr/bin/env bash
# The game in a web browser (WebAssembly, WebGL 2):
#   tools/web.sh setup        Debian's emscripten, chromium, nginx and the other tools, the libraries
#                             built for the web from Debian's source packages and the pinned npm
#                             packages (tools/web/package-lock.json), into a cache outside the clone
#   tools/web.sh build        build/web/: the page, its program and data under hashed names, the
#                             manifest, icons and service worker (and the tests for node)
#   tools/web.sh test         the in-process tests under node, native and node headless runs compared,
#                             the page on a phone's screen in headless Chromium, and the page on nginx
#   tools/web.sh lighthouse   Lighthouse's phone audit of the served page (scores in build/web-lighthouse)
#   tools/web.sh frame [DIR...]  the game's own work a frame at stage 3 in the page (its counter), for
#                             build/web or each page folder given, taking turns (SECONDS_OF_PLAY, ROUNDS)
#   tools/web.sh serve        serves build/web on http://127.0.0.1:PORT (PORT=8080) for play;
#                             --lan: over HTTPS on the machine's network address, with a QR code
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
  # The header-only libraries are copied from Debian's packages into the web prefix; the sounds are
  # encoded with oggenc, the Latin face cut with Debian's fonttools (its own python3, not one on PATH); nginx serves the page in a test; qrencode
  # shows the LAN address.
  local packages=(emscripten chromium dpkg-dev tcl gzip python3 cmake ninja-build openssl
    fonts-dejavu-core fonts-droid-fallback fonts-nanum
    nlohmann-json3-dev libglm-dev libcli11-dev libfmt-dev libspdlog-dev
    vorbis-tools python3-fonttools nginx qrencode)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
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
    # Debian starts the nginx it installs as a service on port 80; the tests run their own on a
    # loopback port, so the one installed here is stopped and left off.
    if printf '%s\n' "${missing[@]}" | grep -qx nginx; then
      if [ -d /run/systemd/system ]; then
        "${sudo_cmd[@]}" systemctl disable --now nginx >/dev/null 2>&1 || true
      else
        "${sudo_cmd[@]}" service nginx stop >/dev/null 2>&1 || true
      fi
    fi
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

# FreeType with only what the page's TrueType faces need (the TrueType driver, its tables, the
# auto-hinter, glyph names and the two rasterizers): its module list is replaced in a copy of the source.
freetype_dependency() {
  local name="$1" source="$2"
  shift 2
  local copy="$cache/build/$name-source"
  rm -rf "$copy"
  cp -a "$source" "$copy"
  local module
  {
    echo "/* The modules of the web build's FreeType (tools/web.sh). */"
    for module in "FT_Module_Class, autofit_module_class" "FT_Driver_ClassRec, tt_driver_class" \
      "FT_Module_Class, psnames_module_class" "FT_Module_Class, sfnt_module_class" \
      "FT_Renderer_Class, ft_smooth_renderer_class" "FT_Renderer_Class, ft_raster1_renderer_class"; do
      echo "FT_USE_MODULE( $module )"
    done
  } >"$copy/include/freetype/config/ftmodule.h"
  cmake_dependency "$name" "$copy" "$@"
  rm -rf "$copy"
}

# The amalgamation (one sqlite3.c) is generated from Debian's full source tree with the host's tools,
# then compiled for the web with the given flags; the same flags reach the parser's generator, so the
# SQL left out (SQLITE_OMIT_...) leaves the grammar too.
sqlite_dependency() {
  local name="$1" source="$2"
  shift 2
  local build="$cache/build/$name"
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && "$source/configure" --disable-tcl --disable-readline >"$cache/logs/$name.log" 2>&1 &&
    make sqlite3.c OPTS="$*" >>"$cache/logs/$name.log" 2>&1) ||
    die "generating the SQLite amalgamation failed; see $cache/logs/$name.log"
  emcc -Os -c "$build/sqlite3.c" -o "$build/sqlite3.o" "$@" >>"$cache/logs/$name.log" 2>&1 || die "compiling SQLite failed"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$prefix/include/sqlite3.h"
  rm -rf "$build"
}

build_dependencies() {
  mkdir -p "$prefix/include" "$prefix/lib" "$cache/logs"
  local started=$SECONDS

  # The libraries but the physics are built for size (-Os): the page downloads them, and their work a
  # frame is small beside the game's. SDL without the parts the game does not use (joysticks, haptics,
  # sensors, power, its 2D renderer) and with its own character conversion rather than the C
  # library's iconv, whose tables of Asian encodings are large.
  local small=-DCMAKE_BUILD_TYPE=MinSizeRel
  dependency sdl2 libsdl2 cmake_dependency $small -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_SYSTEM_ICONV=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_RENDER=OFF
  dependency freetype freetype freetype_dependency $small -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
  dependency sdl2-ttf libsdl2-ttf cmake_dependency $small -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
  # PNG through the library's own stb_image reader: no libpng or zlib to build.
  dependency sdl2-image libsdl2-image cmake_dependency $small -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
  # Sound: WAV, and Ogg Vorbis through the library's own stb_vorbis reader.
  dependency sdl2-mixer libsdl2-mixer cmake_dependency $small -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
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
  # A rollback journal rather than WAL: each commit leaves one self-contained file for IndexedDB. The
  # store's SQL is a table, its rows and a few pragmas: the functions, statements and interfaces it
  # never uses are left out (what reads a schema, views, triggers and the like, stays).
  dependency sqlite sqlite3 sqlite_dependency -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_USE_ALLOCA \
    -DSQLITE_OMIT_JSON -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE \
    -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_GET_TABLE \
    -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_INCRBLOB \
    -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_ALTERTABLE \
    -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_WINDOWFUNC
  # The same exceptions as the tests it is linked with (WebAssembly's own).
  dependency googletest googletest cmake_dependency -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON \
    -DCMAKE_CXX_FLAGS=-fwasm-exceptions

  # Header-only libraries: Debian's own headers, in a folder of their own so that no other host
  # header can reach the web build.
  for dir in nlohmann glm CLI fmt spdlog; do
    if [ ! -d "$prefix/include/$dir" ]; then
      cp -a "/usr/include/$dir" "$prefix/include/$dir.tmp"
      mv "$prefix/include/$dir.tmp" "$prefix/include/$dir"
    fi
  done

  node_modules
  log "dependencies ready in $cache ($((SECONDS - started)) s)"
}

# The npm packages of tools/web/package-lock.json, installed once per lock file into the cache.
node_modules_dir() {
  echo "$cache/npm/$(sha256sum "$root/tools/web/package-lock.json" | cut -c1-16)/node_modules"
}

node_modules() {
  local dir
  dir="$(dirname "$(node_modules_dir)")"
  [ -d "$dir/node_modules" ] && return
  log "installing the npm packages of tools/web/package-lock.json"
  rm -rf "$dir.tmp"
  mkdir -p "$dir.tmp"
  cp "$root/tools/web/package.json" "$root/tools/web/package-lock.json" "$dir.tmp/"
  (cd "$dir.tmp" && npm ci --no-audit --no-fund --silent >"$cache/logs/npm.log" 2>&1) ||
    die "npm ci failed; see $cache/logs/npm.log"
  mv "$dir.tmp" "$dir"
}

setup() {
  local started=$SECONDS
  install_packages
  emscripten_env
  build_dependencies
  log "setup done in $((SECONDS - started)) s"
}

# The sounds fetched after the first frame instead of with the data package (resource paths).
deferred_sounds=(Audio/music)
latin_font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# The characters of the languages written in Latin letters (Latin-1 and Latin Extended-A), with
# punctuation, the euro and trade marks, arrows, the minus and the geometric shapes (the texts use ◆).
latin_characters="U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+25A0-25FF"

# What the page carries, in build/web-stage: the assets with each WAV as Ogg Vorbis (the deferred
# ones in deferred/), and the Latin face cut to the characters above. The encoded sounds are kept by
# the WAV's hash, so only a changed sound is encoded again.
stage_assets() {
  local stage="$root/build/web-stage"
  mkdir -p "$stage/encoded"
  rm -rf "$stage/assets.new" "$stage/deferred.new"
  cp -a "$root/assets" "$stage/assets.new"
  mkdir -p "$stage/deferred.new"
  local wav relative sum ogg quality
  while IFS= read -r -d '' wav; do
    relative="${wav#"$stage/assets.new/"}"
    sum="$(sha256sum "$wav" | cut -c1-24)"
    quality=4
    local resource="${relative%.wav}" target="$stage/assets.new/${relative%.wav}.ogg"
    for deferred in "${deferred_sounds[@]}"; do
      if [ "$resource" = "$deferred" ]; then
        quality=2
        target="$stage/deferred.new/${relative%.wav}.ogg"
      fi
    done
    ogg="$stage/encoded/$sum-q$quality.ogg"
    if [ ! -f "$ogg" ]; then
      oggenc -Q -q "$quality" -o "$ogg.tmp" "$wav" || die "oggenc could not encode $relative"
      mv "$ogg.tmp" "$ogg"
    fi
    mkdir -p "$(dirname "$target")"
    cp "$ogg" "$target"
    rm "$wav"
  done < <(find "$stage/assets.new" -name '*.wav' -print0)
  local font="$stage/fonts/$(basename "$latin_font")"
  if [ ! -f "$font" ] || [ "$latin_font" -nt "$font" ]; then
    mkdir -p "$stage/fonts"
    /usr/bin/python3 -m fontTools.subset "$latin_font" --unicodes="$latin_characters" --layout-features=kern \
      --output-file="$font.tmp" 2>"$stage/fonts/subset.log" ||
      die "fontTools could not cut $latin_font"
    mv "$font.tmp" "$font"
  fi
  # The data package is written when the page's program is linked: a changed stage relinks it.
  local sums
  sums="$(cd "$stage" && find assets.new deferred.new fonts -type f -print0 | sort -z | xargs -0 sha256sum | sed 's/\.new\//\//')"
  if [ "$sums" != "$(cat "$stage/stage.sum" 2>/dev/null)" ]; then
    rm -rf "$stage/assets" "$stage/deferred"
    mv "$stage/assets.new" "$stage/assets"
    mv "$stage/deferred.new" "$stage/deferred"
    printf '%s' "$sums" >"$stage/stage.sum"
    rm -f "$root/build/web-cmake/page/diskrider.js"
  else
    rm -rf "$stage/assets.new" "$stage/deferred.new"
  fi
}

build() {
  emscripten_env
  [ -f "$prefix/lib/libgtest.a" ] || die "the web libraries are not built: run tools/web.sh setup first"
  [ -d "$(node_modules_dir)" ] || die "the npm packages are not installed: run tools/web.sh setup first"
  local dir="$root/build/web-cmake" started=$SECONDS
  stage_assets
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDISKRIDER_WEB_PREFIX="$prefix" \
    -DDISKRIDER_WEB_OUTPUT="$dir/page" -DDISKRIDER_WEB_ASSETS="$root/build/web-stage/assets" \
    -DDISKRIDER_WEB_LATIN_FONT="$root/build/web-stage/fonts/$(basename "$latin_font")" >/dev/null
  cmake --build "$dir" -j "$jobs"
  NODE_MODULES="$(node_modules_dir)" node "$root/tools/web-page.mjs" "$dir/page" "$root/build/web-stage" "$root/build/web"
  # The faces of the languages written in other characters are fetched only when chosen.
  mkdir -p "$root/build/web/fonts"
  cp /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf \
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

# The in-process tests under node, all in one process, as tools/test.sh runs them natively once: a
# test that fails there is a failure, whatever it would do alone.
node_tests() {
  local program=(node --no-experimental-fetch "$root/build/web-cmake/node/diskrider_tests.js")
  local output="$root/build/web-cmake/node-tests.log"
  log "in-process tests under node (output in ${output#"$root/"})"
  local status=0
  "${program[@]}" >"$output" 2>&1 || status=$?
  grep -E '^\[==========\] .* ran|^\[  PASSED  \]|^\[  FAILED  \]' "$output" || true
  if [ $status -ne 0 ]; then
    grep -q '^\[==========\] .* ran' "$output" || tail -n 30 "$output"
    log "the node test program failed (exit status $status)"
    return 1
  fi
}

# A free TCP port on the loopback address.
free_port() {
  node -e 'const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });'
}

# The page served by Debian's nginx with docs/nginx.conf (its listen address and root replaced), run
# as a process of its own on a loopback port; the same smoke run goes through it.
nginx_smoke() {
  local work port status=0
  work="$(mktemp -d)"
  port="$(free_port)"
  mkdir -p "$work/temp"
  sed -e "s|^\( *\)listen .*;|\1listen 127.0.0.1:$port;|" -e "s|^\( *\)root .*;|\1root $root/build/web;|" \
    "$root/docs/nginx.conf" >"$work/site.conf"
  cat >"$work/nginx.conf" <<NGINX
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log $work/access.log;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  include $work/site.conf;
}
NGINX
  /usr/sbin/nginx -t -q -p "$work" -c "$work/nginx.conf" -e "$work/error.log" || { cat "$work/error.log"; rm -rf "$work"; return 1; }
  /usr/sbin/nginx -p "$work" -c "$work/nginx.conf" -e "$work/error.log" -g 'daemon off;' &
  local nginx_pid=$!
  local waited=0
  until node -e "require('net').connect($port, '127.0.0.1').on('connect', () => process.exit(0)).on('error', () => process.exit(1))" 2>/dev/null; do
    waited=$((waited + 1))
    [ $waited -lt 50 ] || { log "nginx did not start"; kill "$nginx_pid" 2>/dev/null; rm -rf "$work"; return 1; }
    sleep 0.1
  done
  PLAYWRIGHT_DIR="$(dirname "$(node_modules_dir)")" node "$root/tests/web/smoke.mjs" "$root/build/web" \
    "$root/build/web-smoke-nginx" --url "http://127.0.0.1:$port/" --server nginx || status=$?
  kill "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
  return $status
}

run_tests() {
  build
  local started=$SECONDS failed=()
  node_tests || failed+=("the in-process tests under node")
  headless_parity || failed+=("the headless parity")
  log "the page in headless Chromium"
  PLAYWRIGHT_DIR="$(dirname "$(node_modules_dir)")" node "$root/tests/web/smoke.mjs" "$root/build/web" \
    "$root/build/web-smoke" --program "$root/build/web-cmake/page" --stage "$root/build/web-stage" ||
    failed+=("the page in headless Chromium")
  log "the page on nginx with docs/nginx.conf"
  nginx_smoke || failed+=("the page on nginx")
  log "web tests done in $((SECONDS - started)) s"
  if [ ${#failed[@]} -gt 0 ]; then
    local what
    for what in "${failed[@]}"; do log "FAILED: $what"; done
    return 1
  fi
}

# The game's own work a frame at stage 3 in headless Chromium (the page's counter), for each page
# folder given (build/web without one), the pages taking turns: SECONDS of play a run, ROUNDS runs.
frame_bench() {
  [ $# -gt 0 ] || { [ -f "$root/build/web/index.html" ] || build; set -- "$root/build/web"; }
  PLAYWRIGHT_DIR="$(dirname "$(node_modules_dir)")" node "$root/tools/web-frame.mjs" "${SECONDS_OF_PLAY:-10}" \
    "${ROUNDS:-3}" "$@"
}

lighthouse() {
  [ -f "$root/build/web/index.html" ] || build
  PLAYWRIGHT_DIR="$(dirname "$(node_modules_dir)")" node "$root/tests/web/lighthouse.mjs" "$root/build/web" \
    "$root/build/web-lighthouse"
}

# The machine's address on its network: where a phone on the same network reaches it.
lan_address() {
  local address
  address="$(ip -4 route get 192.0.2.1 2>/dev/null | sed -n 's/.* src \([0-9.]*\).*/\1/p' | head -n 1)"
  [ -n "$address" ] || address="$(hostname -I 2>/dev/null | awk '{print $1}')"
  [ -n "$address" ] || die "no network address found"
  echo "$address"
}

serve() {
  [ -f "$root/build/web/index.html" ] || build
  local port="${PORT:-8080}"
  if [ "${1:-}" != "--lan" ]; then
    exec node "$root/tools/web-server.mjs" "$root/build/web" "$port"
  fi
  # A service worker needs a secure context: HTTPS, with a certificate made for this address.
  local address dir
  address="$(lan_address)"
  dir="$cache/lan-certificate/$address"
  if [ ! -f "$dir/certificate.pem" ]; then
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -days 365 -subj "/CN=Disk Rider on $address" \
      -addext "subjectAltName=IP:$address" -addext "basicConstraints=critical,CA:TRUE" \
      -keyout "$dir/key.pem" -out "$dir/certificate.pem" 2>/dev/null || die "openssl could not make a certificate"
    chmod 600 "$dir/key.pem"
  fi
  local url="https://$address:$port/"
  echo "Disk Rider on your network: $url"
  echo "(the certificate is made here: a phone warns once; trust $dir/certificate.pem on it for offline play)"
  command -v qrencode >/dev/null && qrencode -t ANSIUTF8 -m 2 "$url"
  exec node "$root/tools/web-server.mjs" "$root/build/web" "$port" "$address" "$dir/certificate.pem" "$dir/key.pem"
}

command="${1:-}"
case "$command" in
  setup) setup ;;
  build) build ;;
  test) run_tests ;;
  lighthouse) lighthouse ;;
  frame) shift; frame_bench "$@" ;;
  serve) shift; serve "$@" ;;
  *) echo "usage: tools/web.sh setup|build|test|lighthouse|frame [DIR...]|serve [--lan]" >&2; exit 2 ;;
esac
