#!/usr/bin/env bash
# Builds the web build's libraries for WebAssembly from Debian's own source packages, into a prefix
# under the build folder. Emscripten's ports download from the internet and its cache is frozen, so
# every library comes from the same archive the machine already uses. Each library is built once and
# rebuilt only when its source version changes.
#
# usage: tools/web/deps.sh [build folder, default build-web]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(mkdir -p "${1:-build-web}" && cd "${1:-build-web}" && pwd)
root=$build/deps
apt_dir=$root/apt
src_dir=$root/src
prefix=$root/prefix
jobs=${JOBS:-4}
packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-mixer libsdl2-image bullet sqlite3)

# shellcheck source=tools/web/env.sh
source "$here/env.sh"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$src_dir" "$prefix/stamps" "$prefix/include"

apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts=/dev/null)

# The machine's own Debian entry with deb-src in place of deb. The security suite is left out: its
# source files can be missing there.
write_source_list() {
  local system=/etc/apt/sources.list.d/debian.sources
  [ -r "$system" ] || { echo "No $system to derive the source list from" >&2; exit 1; }
  awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*deb/ && !/(^|\n)Suites:[^\n]*-security/ {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$system" >"$apt_dir/parts/debian-src.sources"
}

version_of() {  # the newest source version the lists offer
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' |
    sort -V | tail -n 1
}

fetch() {  # name version -> the unpacked source folder
  local name=$1 version=$2 folder=$src_dir/$1-$2
  if [ ! -d "$folder" ]; then
    rm -rf "$src_dir/tmp-$name" && mkdir -p "$src_dir/tmp-$name"
    (cd "$src_dir/tmp-$name" && apt-get "${apt_opts[@]}" -qq source "$name=$version" >/dev/null 2>"$src_dir/$name.fetch.log") ||
      { cat "$src_dir/$name.fetch.log" >&2; exit 1; }
    mv "$(find "$src_dir/tmp-$name" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$folder"
    rm -rf "$src_dir/tmp-$name"
  fi
  echo "$folder"
}

cmake_build() {  # source folder, then options
  local source=$1
  shift
  rm -rf "$source/wasm-build"
  emcmake cmake -S "$source" -B "$source/wasm-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >/dev/null
  cmake --build "$source/wasm-build" -j "$jobs" >/dev/null
  cmake --install "$source/wasm-build" >/dev/null
}

build_zlib() {
  (cd "$1" && emconfigure ./configure --static --prefix="$prefix" >/dev/null && emmake make -j "$jobs" libz.a >/dev/null &&
    emmake make install >/dev/null)
}
build_libpng1.6() { cmake_build "$1" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"; }
build_freetype() {
  cmake_build "$1" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
}
build_libsdl2() { cmake_build "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF; }
build_libsdl2-ttf() {
  cmake_build "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_DEPS_SHARED=OFF -DSDL2TTF_INSTALL=ON
}
build_libsdl2-mixer() {  # the game's sounds are WAV: every other codec stays out
  cmake_build "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_INSTALL=ON
}
build_libsdl2-image() {
  cmake_build "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_INSTALL=ON
}
build_bullet() {
  cmake_build "$1" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON \
    -DBUILD_BULLET3=OFF -DBUILD_CLSOCKET=OFF -DBUILD_ENET=OFF
}
build_sqlite3() {  # the amalgamation is made by the host's tools, then compiled for wasm
  local source=$1
  (mkdir -p "$source/host-build" && cd "$source/host-build" && ../configure >/dev/null && make sqlite3.c >/dev/null)
  (cd "$source/host-build" && emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o)
  cp "$source/host-build/sqlite3.h" "$source/host-build/sqlite3ext.h" "$prefix/include/"
}

write_source_list
# The lists are fetched when missing or a day old; an offline run keeps using what was built.
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null)" ]; then
  apt-get "${apt_opts[@]}" -qq update >/dev/null 2>"$apt_dir/update.log" ||
    echo "Could not update the source lists (see $apt_dir/update.log); using what is there"
fi
mkdir -p "$prefix/lib"
for name in "${packages[@]}"; do
  version=$(version_of "$name")
  stamp=$prefix/stamps/$name
  # A change to how a library is built rebuilds it as a new version would.
  [ -z "$version" ] || version="$version $(declare -f "build_$name" | sha1sum | cut -c1-12)"
  if [ -z "$version" ]; then
    [ -f "$stamp" ] && continue
    echo "No source package $name in the lists" >&2
    exit 1
  fi
  [ "$(cat "$stamp" 2>/dev/null)" = "$version" ] && continue
  echo "Building $name ${version%% *} for WebAssembly"
  folder=$(fetch "$name" "${version%% *}")
  start=$SECONDS
  # The libraries' own warnings are theirs: kept in a log, shown only when the build fails (set -e
  # stops at the first failing step; the trap says where).
  log=$src_dir/$name.build.log
  trap 'tail -n 40 "$log" >&2; echo "Building $name failed (log: $log)" >&2' EXIT
  "build_$name" "$folder" >"$log" 2>&1
  trap - EXIT
  echo "$version" >"$stamp"
  echo "  $name done in $((SECONDS - start)) s"
done
# Header-only libraries come from the host's packages: only their own folders, never all of /usr/include.
for header in glm nlohmann; do ln -sfn "/usr/include/$header" "$prefix/include/$header"; done
