#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's source packages into a cached prefix:
# SDL2, freetype, SDL2_ttf, SDL2_image (stb backend), SDL2_mixer (WAVE only) and SQLite, all
# static, for size (-Oz). Nothing comes from emscripten's ports or from outside Debian's archive.
#
#   scripts/build-web-deps.sh            prints the prefix (built when missing)
#
# The prefix is keyed by the versions of the source packages and of this script, so that a
# change to either builds a new one, and an unchanged one is reused by every checkout on the
# machine (CI's fresh clones included). TAVRENNE_WEB_DEPS names another cache folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/setup-web.sh"

CACHE="${TAVRENNE_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrenne-web-deps}"
JOBS="${TAV_WEB_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}"
SRC_PKGS=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype sqlite3)

versions=""
for p in "${SRC_PKGS[@]}"; do
    v="$(apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')"
    [ -n "$v" ] || { echo "no source package $p: scripts/setup-web.sh adds the deb-src entry" >&2; exit 1; }
    versions+="$p=$v;"
done
# The key: the source versions, the compiler and the recipe below the marker line.
key="$( (echo "$versions"; emcc --version | head -1; sed -n '/^# ---- the recipe ----$/,$p' "$0") |
    sha256sum | cut -c1-16)"
PREFIX="$CACHE/$key/prefix"
# One build of a key at a time: a second run waits for the first and then reuses its prefix.
mkdir -p "$CACHE/$key"
exec 9>"$CACHE/$key/lock"
flock 9
if [ -f "$PREFIX/.complete" ]; then
    echo "$PREFIX"
    exit 0
fi

WORK="$CACHE/$key/work"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK" "$PREFIX"
log="$CACHE/$key/build.log"
echo "Building the web libraries into $PREFIX (log: $log)" >&2
exec 3>&2 4>&1 >"$log" 2>&1
trap 'echo "web library build failed; see $log" >&3; tail -n 30 "$log" >&3' ERR

# ---- the recipe ----
cd "$WORK"
apt-get source --download-only "${SRC_PKGS[@]}"
for dsc in *.dsc; do
    dpkg-source --skip-patches -x "$dsc" >/dev/null
done
srcdir() { find "$WORK" -maxdepth 1 -type d -name "$1-*" | sort | head -1; }

export CFLAGS="-Oz" CXXFLAGS="-Oz"
common=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
    -DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz)
build() { # build NAME SRC [cmake options...]
    local name="$1" src="$2"
    shift 2
    emcmake cmake -S "$src" -B "$WORK/build-$name" "${common[@]}" "$@"
    cmake --build "$WORK/build-$name" -j"$JOBS"
    cmake --install "$WORK/build-$name"
}

# Nothing of the game uses YUV textures or run-length encoded surfaces.
CFLAGS="-Oz -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0" build sdl2 "$(srcdir libsdl2)" -DSDL_STATIC=ON -DSDL_SHARED=OFF \
    -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF
# FreeType with the modules TrueType faces need (the game's fonts are all TrueType), not the
# other formats' drivers and hinters nor the SDF and SVG renderers.
cat >"$(srcdir freetype)/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build sdl2image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_SAMPLES=OFF
build sdl2mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_WAVE=ON

# SQLite: its source package carries no amalgamation; the host makes sqlite3.c (needs tcl), emcc
# compiles it without threads or extension loading.
sq="$(srcdir sqlite3)"
(cd "$sq" && ./configure --disable-tcl >/dev/null && make -j"$JOBS" sqlite3.c sqlite3.h)
mkdir -p "$PREFIX/include" "$PREFIX/lib"
# Left out, besides threads and extensions: what the game's store never calls (JSON functions,
# UTF-16 text, declared types, shared cache, progress callbacks).
emcc -Oz -c "$sq/sqlite3.c" -o "$WORK/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 \
    -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK
emar rcs "$PREFIX/lib/libsqlite3.a" "$WORK/sqlite3.o"
cp "$sq/sqlite3.h" "$PREFIX/include/"

echo "$versions" >"$PREFIX/.complete"
exec 1>&4 2>&3 3>&- 4>&-
rm -rf "$WORK"
echo "$PREFIX"
