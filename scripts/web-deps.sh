#!/usr/bin/env bash
# Builds the libraries of the web build for WebAssembly from Debian's own source packages,
# into build-web/deps/prefix. Each library is built once; a stamp file per library and the
# source version in it make later runs return at once.
#
# apt-get source needs deb-src entries for the archive the machine already uses: a private
# list mirrors its own entries (same URIs, suites and keys), nothing else is fetched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")/deps
prefix=$out/prefix
src=$out/src
jobs=$(nproc)
# emcc's JavaScript passes need Debian's node-acorn, which a Node.js from outside Debian's
# archive does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$prefix" "$src" "$out/build"

# Debian's source packages come through a private apt list under $out (scripts/deb-src.sh):
# the machine's apt set-up is left as it is.
debsrc_dir=$out/apt
debsrc_log=$out/apt.log
mkdir -p "$debsrc_dir"
source "$root/scripts/deb-src.sh"
fetch() { debsrc_fetch "$1" "$src"; }

stamp() { echo "$prefix/.built-$1"; }
done_already() { [[ -f $(stamp "$1") ]]; }

cmake_build() { # name source-dir cmake-args...
    local name=$1 dir=$2
    shift 2
    local b=$out/build/$name
    rm -rf "$b"
    emcmake cmake -S "$dir" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS="-pthread" -DCMAKE_CXX_FLAGS="-pthread" "$@" > "$out/$name.log" 2>&1 ||
        { tail -40 "$out/$name.log" >&2; exit 1; }
    cmake --build "$b" -j "$jobs" >> "$out/$name.log" 2>&1 || { tail -40 "$out/$name.log" >&2; exit 1; }
    cmake --install "$b" >> "$out/$name.log" 2>&1 || { tail -40 "$out/$name.log" >&2; exit 1; }
    touch "$(stamp "$name")"
}

if ! done_already zlib; then
    d=$(fetch zlib)
    # Debian's zlib source drops the files its CMake list names for Windows; its own
    # configure script builds the static library.
    b=$out/build/zlib
    rm -rf "$b" && cp -a "$d" "$b"
    (cd "$b" && CFLAGS="-O2 -pthread" emconfigure ./configure --static --prefix="$prefix" > "$out/zlib.log" 2>&1 &&
        emmake make -j "$jobs" install >> "$out/zlib.log" 2>&1) || { tail -40 "$out/zlib.log" >&2; exit 1; }
    touch "$(stamp zlib)"
fi
if ! done_already libpng; then
    d=$(fetch libpng1.6)
    cmake_build libpng "$d" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$prefix"
fi
if ! done_already libjpeg-turbo; then
    d=$(fetch libjpeg-turbo)
    # Its type-size checks run a test program through emcmake's node flags, which this
    # Node.js refuses; wasm32's sizes are given instead.
    cmake_build libjpeg-turbo "$d" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON \
        -DWITH_JAVA=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4
fi
if ! done_already sdl2; then
    d=$(fetch libsdl2)
    cmake_build sdl2 "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON
fi
if ! done_already freetype; then
    d=$(fetch freetype)
    # zlib is the one built above: freetype's own copy of it would clash at link time.
    cmake_build freetype "$d" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
fi
if ! done_already sdl2-ttf; then
    d=$(fetch libsdl2-ttf)
    cmake_build sdl2-ttf "$d" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
fi
if ! done_already sqlite3; then
    d=$(fetch sqlite3)
    # The amalgamation is made by the source tree's own build (it needs tclsh).
    b=$out/build/sqlite3
    rm -rf "$b" && mkdir -p "$b"
    (cd "$b" && "$d/configure" --disable-tcl > "$out/sqlite3.log" 2>&1 && make sqlite3.c >> "$out/sqlite3.log" 2>&1) ||
        { tail -40 "$out/sqlite3.log" >&2; exit 1; }
    emcc -O2 -pthread -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
    cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
    touch "$(stamp sqlite3)"
fi
# Header-only libraries come from the Debian packages the desktop build installs.
for h in CLI stb nlohmann; do
    [[ -d /usr/include/$h ]] || { echo "web-deps: /usr/include/$h is missing (make deps installs it)" >&2; exit 1; }
    ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
echo "web libraries in $prefix"
