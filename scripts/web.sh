#!/usr/bin/env bash
# The game for phone browsers: scripts/web.sh installs what is missing, builds into build-web/ and
# serves the page on localhost; scripts/web.sh --build-only builds and exits.
# The C libraries the game needs (SDL2, SQLite, Box2D) come from Debian's source packages, built
# with Debian's emscripten into build-web/deps and reused while their source version is unchanged.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-web"
deps="$out/deps"
prefix="$deps/prefix"
serve=1
port="${PENDRAKE_WEB_PORT:-8080}"
for arg in "$@"; do
  case "$arg" in
    --build-only) serve=0 ;;
    *) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"$root/scripts/install.sh"

# ---- the toolchain
packages=(emscripten dpkg-dev librsvg2-bin python3 brotli tcl chromium)
# npm comes with a node of its own where one is installed outside Debian's packages.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# emcc's optimiser runs on node with Debian's node modules (acorn and friends).
export NODE_PATH=/usr/share/nodejs

# ---- source packages: a deb-src entry beside the existing deb one, in the same deb822 form
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  src=/etc/apt/sources.list.d/pendrake-deb-src.sources
  template="$(ls /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)"
  if [ -n "$template" ]; then
    # Every deb stanza again as deb-src: the same URIs, suites, components and Signed-By.
    sed -e 's/^Types:.*/Types: deb-src/' "$template" | "${sudo[@]}" tee "$src" >/dev/null
  else
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$codename" "$codename" | "${sudo[@]}" tee "$src" >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
fi

source_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1; }

# Unpacks a source package into $deps/src/<name> unless that version is already there; prints the dir.
fetch_source() {
  local pkg="$1" version dir
  version="$(source_version "$pkg")"
  dir="$deps/src/$pkg"
  if [ ! -f "$dir/.version" ] || [ "$(cat "$dir/.version")" != "$version" ]; then
    rm -rf "$dir" "$deps/src/$pkg.tmp"
    mkdir -p "$deps/src/$pkg.tmp"
    (cd "$deps/src/$pkg.tmp" && apt-get source -qq "$pkg=$version" >/dev/null)
    local unpacked
    unpacked="$(find "$deps/src/$pkg.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$unpacked" "$dir"
    rm -rf "$deps/src/$pkg.tmp"
    echo "$version" > "$dir/.version"
  fi
  echo "$dir"
}

# Builds one library unless the stamp says this source version is already built.
built() { [ -f "$prefix/.$1" ] && [ "$(cat "$prefix/.$1")" = "$(cat "$2/.version")" ]; }
stamp() { mkdir -p "$prefix"; cp "$2/.version" "$prefix/.$1"; }

mkdir -p "$deps/src" "$prefix"

sdl="$(fetch_source libsdl2)"
if ! built sdl2 "$sdl"; then
  echo "== SDL2 for wasm ($(cat "$sdl/.version"))"
  rm -rf "$deps/sdl2-build"
  emcmake cmake -S "$sdl" -B "$deps/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF > "$deps/sdl2-configure.log" 2>&1 || { cat "$deps/sdl2-configure.log"; exit 1; }
  cmake --build "$deps/sdl2-build" --parallel "$(nproc)" > "$deps/sdl2-build.log" 2>&1 || { tail -50 "$deps/sdl2-build.log"; exit 1; }
  cmake --install "$deps/sdl2-build" > /dev/null
  stamp sdl2 "$sdl"
fi

sqlite="$(fetch_source sqlite3)"
if ! built sqlite3 "$sqlite"; then
  echo "== SQLite for wasm ($(cat "$sqlite/.version"))"
  # The source package holds SQLite's tree; its own makefile joins it into the one-file form.
  mkdir -p "$deps/sqlite3-build" "$prefix/include" "$prefix/lib"
  (cd "$deps/sqlite3-build" && "$sqlite/configure" --disable-tcl > configure.log 2>&1 && make sqlite3.c > make.log 2>&1) \
    || { tail -30 "$deps/sqlite3-build/make.log" "$deps/sqlite3-build/configure.log"; exit 1; }
  amalgamation="$deps/sqlite3-build/sqlite3.c"
  # One thread, no loadable extensions and no write-ahead log (it needs shared memory): the
  # browser has none of them.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$amalgamation" -o "$deps/sqlite3-build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite3-build/sqlite3.o"
  cp "$(dirname "$amalgamation")/sqlite3.h" "$prefix/include/"
  stamp sqlite3 "$sqlite"
fi

box2d="$(fetch_source box2d)"
if ! built box2d "$box2d"; then
  echo "== Box2D for wasm ($(cat "$box2d/.version"))"
  rm -rf "$deps/box2d-build"
  emcmake cmake -S "$box2d" -B "$deps/box2d-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF > "$deps/box2d-configure.log" 2>&1 || { cat "$deps/box2d-configure.log"; exit 1; }
  cmake --build "$deps/box2d-build" --parallel "$(nproc)" > "$deps/box2d-build.log" 2>&1 || { tail -50 "$deps/box2d-build.log"; exit 1; }
  cmake --install "$deps/box2d-build" > /dev/null
  stamp box2d "$box2d"
fi

# The header-only libraries come from their Debian packages; links keep the rest of /usr/include out.
mkdir -p "$prefix/include/headers"
for dir in nlohmann CLI toml++ tweeny stb; do ln -sfn "/usr/include/$dir" "$prefix/include/headers/$dir"; done

# ---- the game
echo "== game for wasm"
emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPENDRAKE_WEB_PREFIX="$prefix" \
  -DPENDRAKE_TESTS=OFF -DPENDRAKE_BENCH=OFF > "$out/game.configure.log" 2>&1 || { cat "$out/game.configure.log"; exit 1; }
cmake --build "$out/game" --parallel "$(nproc)"

# ---- the page: the build's files, the settings, the manifest with its icons, the offline worker
site="$out/site"
rm -rf "$site"
mkdir -p "$site"
cp "$out/game/app/index.html" "$out/game/app/index.js" "$out/game/app/index.wasm" "$out/game/app/index.data" "$site/"
cp "$root/web/pendrake.toml" "$root/web/manifest.webmanifest" "$site/"
for size in 192 512; do
  rsvg-convert --width="$size" --height="$size" --output="$site/icon-$size.png" "$root/packaging/pendrake.svg"
done
# The worker's cache is named after the build, so a new build replaces the old files.
version="$(cat "$site"/index.* | sha256sum | cut -c1-16)"
sed "s/@VERSION@/$version/" "$root/web/sw.js" > "$site/sw.js"

# What a phone downloads, compressed as a server would send it.
gzip_total=0; brotli_total=0
for f in "$site"/*; do
  gzip_total=$((gzip_total + $(gzip -9 -c "$f" | wc -c)))
  brotli_total=$((brotli_total + $(brotli -c -q 11 "$f" | wc -c)))
done
raw_total="$(cat "$site"/* | wc -c)"
printf 'page size: %s bytes, %s gzip, %s brotli\n' "$raw_total" "$gzip_total" "$brotli_total" | tee "$out/size.txt"

if [ "$serve" -eq 1 ]; then
  echo "serving the game at http://localhost:$port/ (Ctrl-C stops)"
  cd "$site" && exec python3 -m http.server --bind 127.0.0.1 "$port"
fi
