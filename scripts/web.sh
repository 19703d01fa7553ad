#!/usr/bin/env bash
# Builds Strikeline for the browser (WebAssembly + WebGL 2) and serves it on localhost.
#
#   scripts/web.sh               build, then serve build/web/ and print the address
#   scripts/web.sh --build-only  build only (for the test command)
#
# Installs what is missing (Debian's emscripten, chromium, fonttools, brotli, ImageMagick and the
# sources of the libraries the game links), builds those libraries once with emcmake into a cache
# folder kept between runs and between clones (STRIKE_WEB_DEPS, else web-deps-KEY in the user's
# cache folder, KEY made from this script's library recipe, the emscripten version and the Debian
# versions of the libraries: any change builds them afresh), then the game into build/web/: our page, manifest, icons and
# service worker, strikeline.js, strikeline.wasm and strikeline.data (the content package, fonts
# cut down to the glyphs the game shows), each with gzip and brotli copies that the server
# (scripts/webserve.py) sends to browsers that take them.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

BUILD_ONLY=0
PORT="${STRIKE_WEB_PORT:-8080}"
for arg in "$@"; do
  case "$arg" in
    --build-only) BUILD_ONLY=1 ;;
    --port=*) PORT="${arg#--port=}" ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

OUT="$ROOT/build/web"
JOBS="${STRIKE_WEB_JOBS:-$(nproc)}"
# emscripten's optimising link runs Debian's acorn through node.
export NODE_PATH=/usr/share/nodejs

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# derive_source_entry: prints a deb822 "deb-src" stanza for the mirror this machine already
# installs its release from (the "deb" entry whose suites name the release's codename), in
# either the one-line sources.list format or the deb822 .sources format.
derive_source_entry() {
  python3 - <<'PY'
import glob, pathlib, re, sys

codename = ""
for line in pathlib.Path("/etc/os-release").read_text().splitlines():
    if line.startswith("VERSION_CODENAME="):
        codename = line.split("=", 1)[1].strip().strip('"')

entries = []  # (uris, suites, components, signed_by)
for name in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        text = pathlib.Path(name).read_text()
    except OSError:
        continue
    for line in text.splitlines():
        m = re.match(r"\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)", line.split("#", 1)[0])
        if m:
            opts = dict(o.split("=", 1) for o in (m.group(1) or "").strip("[] \t").split() if "=" in o)
            entries.append(([m.group(2)], [m.group(3)], m.group(4).split(), opts.get("signed-by", "")))
for name in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", pathlib.Path(name).read_text()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.split()
        if "deb" in fields.get("types", []) and fields.get("enabled", ["yes"])[0].lower() != "no":
            entries.append((fields.get("uris", []), fields.get("suites", []), fields.get("components", []),
                            " ".join(fields.get("signed-by", []))))

for uris, suites, components, signed_by in entries:
    if codename in suites and uris:
        print("Types: deb-src")
        print("URIs: " + " ".join(uris))
        print("Suites: " + codename)
        print("Components: " + " ".join(components))
        if signed_by:
            print("Signed-By: " + signed_by)
        sys.exit(0)
sys.exit("web.sh: no apt source installs the release " + (codename or "(unknown)") + "; add a deb-src entry by hand")
PY
}

# Exit code 3: the browser's tools or the libraries' sources cannot be had on this machine (the
# test command then leaves the browser out and says so); any other failure is a real one.
cannot_install() { echo "web.sh: $1" >&2; exit 3; }

install_tools() {
  local missing=()
  for p in emscripten chromium fonttools dpkg-dev nodejs npm brotli imagemagick; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm may come with a nodejs that is not Debian's; what counts is that the commands exist.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    local keep=()
    for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || keep+=("$p"); done
    missing=("${keep[@]}")
  fi
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qsr '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "web.sh: adding the source packages of this machine's Debian mirror to apt"
    local entry
    entry="$(derive_source_entry)" || cannot_install "no apt source to take the libraries' sources from"
    printf '%s\n' "$entry" | $SUDO tee /etc/apt/sources.list.d/strikeline-src.sources >/dev/null
    missing+=("")  # forces the apt-get update below
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get update -qq || cannot_install "apt-get update failed"
    local real=()
    for p in "${missing[@]}"; do [ -n "$p" ] && real+=("$p"); done
    if [ ${#real[@]} -gt 0 ]; then
      echo "web.sh: installing ${real[*]}"
      DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${real[@]}" >/dev/null ||
        cannot_install "could not install ${real[*]}"
    fi
  fi
}

# fetch_source PACKAGE: unpacks Debian's source package under $SRC (once); prints its folder.
fetch_source() {
  local pkg="$1" dir
  mkdir -p "$SRC"
  dir="$(find "$SRC" -maxdepth 1 -type d -name "${pkg#lib}-[0-9]*" -o -maxdepth 1 -type d -name "${pkg}-[0-9]*" | head -n1)"
  if [ -z "$dir" ]; then
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1)
    dir="$(find "$SRC" -maxdepth 1 -type d -name "${pkg#lib}-[0-9]*" -o -maxdepth 1 -type d -name "${pkg}-[0-9]*" | head -n1)"
  fi
  [ -n "$dir" ] || cannot_install "no source package for $pkg"
  echo "$dir"
}

# cmake_lib NAME SOURCE_DIR OPTIONS...: configures, builds and installs into $PREFIX (once).
cmake_lib() {
  local name="$1" dir="$2"
  shift 2
  [ -f "$DEPS/stamps/$name" ] && return 0
  echo "web.sh: building $name for the browser"
  local start=$SECONDS
  emcmake cmake -S "$dir" -B "$DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/logs/$name.log" 2>&1
  cmake --build "$DEPS/build/$name" -j "$JOBS" >>"$DEPS/logs/$name.log" 2>&1
  cmake --install "$DEPS/build/$name" >>"$DEPS/logs/$name.log" 2>&1
  mkdir -p "$DEPS/stamps" && touch "$DEPS/stamps/$name"
  echo "web.sh:   $name done in $((SECONDS - start)) s"
}

build_libraries() {
  mkdir -p "$DEPS/logs" "$PREFIX/include" "$PREFIX/lib"
  # Each source is unpacked before its build, so a source that cannot be had stops the script here.
  local sdl2 bullet freetype mixer mbedtls
  sdl2="$(fetch_source libsdl2)"
  bullet="$(fetch_source bullet)"
  freetype="$(fetch_source freetype)"
  mixer="$(fetch_source libsdl2-mixer)"
  mbedtls="$(fetch_source mbedtls)"
  cmake_lib sdl2 "$sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_lib bullet "$bullet" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  cmake_lib freetype "$freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # WAVE only (every sound of the game is a .wav): no decoder libraries to build or download.
  cmake_lib sdl2-mixer "$mixer" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON
  cmake_lib mbedtls "$mbedtls" -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF \
    -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON
  # Dear ImGui has no build of its own: its four core files make the library.
  if [ ! -f "$DEPS/stamps/imgui" ]; then
    local dir
    dir="$(fetch_source imgui)"
    echo "web.sh: building imgui for the browser"
    mkdir -p "$DEPS/build/imgui" "$PREFIX/include/imgui"
    for f in imgui imgui_draw imgui_tables imgui_widgets; do
      em++ -O2 -std=c++17 -c "$dir/$f.cpp" -o "$DEPS/build/imgui/$f.o"
    done
    emar rcs "$PREFIX/lib/libimgui.a" "$DEPS/build/imgui/"*.o
    cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h "$PREFIX/include/imgui/"
    touch "$DEPS/stamps/imgui"
  fi
  # Header-only libraries: Debian's own headers are their whole source.
  if [ ! -f "$DEPS/stamps/headers" ]; then
    mkdir -p "$PREFIX/include/stb"
    cp -r /usr/include/nlohmann "$PREFIX/include/"
    cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$PREFIX/include/stb/"
    touch "$DEPS/stamps/headers"
  fi
}

build_game() {
  local fonts="$ROOT/build/web-fonts" font_dir=/usr/share/fonts/opentype/ipafont-gothic
  if [ ! -f "$fonts/ipag.ttf" ] || [ -n "$(find "$ROOT/content/resources" -newer "$fonts/ipag.ttf" -print -quit)" ]; then
    python3 scripts/webfonts.py content "$fonts" "$font_dir/ipag.ttf" "$font_dir/ipagp.ttf"
  fi
  emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKE_TESTS=OFF \
    -DSTRIKE_BENCH=OFF -DSTRIKE_PCH=OFF -DSTRIKE_WERROR=ON -DSTRIKE_WEB_PREFIX="$PREFIX" -DSTRIKE_WEB_FONTS="$fonts" >/dev/null
  cmake --build build/web-build -j "$JOBS" --target strikeline
  rm -rf "$OUT" && mkdir -p "$OUT"
  cp build/web-build/app/strikeline.js build/web-build/app/strikeline.wasm build/web-build/app/strikeline.data "$OUT/"
  # Icons, manifest, page, service worker, compressed copies.
  python3 scripts/webfinish.py "$OUT" web content
}

# deps_folder: where the browser's libraries are built and kept (see the top of this script).
deps_folder() {
  if [ -n "${STRIKE_WEB_DEPS:-}" ]; then echo "$STRIKE_WEB_DEPS"; return; fi
  local key
  key="$( { sed -n '/^cmake_lib() {/,/^}/p; /^build_libraries() {/,/^}/p' "$ROOT/scripts/web.sh"
            emcc --version 2>/dev/null | head -n1
            dpkg-query -W libsdl2-dev libsdl2-mixer-dev libbullet-dev libfreetype-dev libmbedtls-dev \
              libimgui-dev nlohmann-json3-dev libstb-dev 2>/dev/null; } | sha256sum | cut -c1-16)"
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/strikeline/web-deps-$key"
}

install_tools
DEPS="$(deps_folder)"
SRC="$DEPS/src"
PREFIX="$DEPS/prefix"
# Libraries of another recipe left unused for a week go.
if [ -z "${STRIKE_WEB_DEPS:-}" ] && [ -d "$(dirname "$DEPS")" ]; then
  find "$(dirname "$DEPS")" -mindepth 1 -maxdepth 1 -name 'web-deps-*' ! -path "$DEPS" -mtime +7 -exec rm -rf {} +
fi
mkdir -p "$DEPS" && touch "$DEPS"
echo "web.sh: the browser's libraries are kept in $DEPS"
# Two runs at once (two clones testing) share the folder: the second waits for the first's build.
exec 9>"$DEPS/.lock"
flock 9
build_libraries
flock -u 9
[ "${STRIKE_WEB_LIBS_ONLY:-0}" = 1 ] && exit 0
build_game
[ "$BUILD_ONLY" = 1 ] && exit 0
echo "web.sh: open http://localhost:$PORT/ (Ctrl-C stops)"
exec python3 scripts/webserve.py "$OUT" --port "$PORT"
