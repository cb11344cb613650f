#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, from Debian's
# own source packages: Bullet and SDL2. Header-only libraries (GLM,
# nlohmann-json, stb) are used as installed. The result is cached per package
# version, so later builds (and CI on the same machine) reuse it.
#
# Prints the install prefix (include/ and lib/) on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web >&2

export NODE_PATH=/usr/share/nodejs
cache="${QUIVER_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quiver}"
packages=(bullet libsdl2)

version_of() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || apt-cache policy "$1" | awk '/Candidate:/ {print $2}'; }
key="emscripten-$(version_of emscripten)"
for p in "${packages[@]}"; do key="$key-$p-$(apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')"; done
prefix="$cache/web-deps-${key//[^A-Za-z0-9.+-]/_}"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
# Source packages need a deb-src entry for Debian's archive.
if ! apt-cache showsrc bullet >/dev/null 2>&1 || [ -z "$(apt-cache showsrc bullet 2>/dev/null)" ]; then
  echo "web-deps: adding a deb-src entry for Debian's archive" >&2
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | "${as_root[@]}" tee /etc/apt/sources.list.d/quiver-deb-src.sources >/dev/null
  "${as_root[@]}" apt-get update -qq
fi

work="$cache/web-deps-src"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
(cd "$work" && apt-get source -qq "${packages[@]}" >/dev/null 2>&1)
jobs="${JOBS:-$(nproc)}"

echo "web-deps: building Bullet for WebAssembly" >&2
emcmake cmake -S "$work"/bullet-*/ -B "$work/bullet-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
  -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF >/dev/null
cmake --build "$work/bullet-build" -j "$jobs" >/dev/null
cmake --install "$work/bullet-build" >/dev/null

echo "web-deps: building SDL2 for WebAssembly" >&2
emcmake cmake -S "$work"/libsdl2-*/ -B "$work/sdl2-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
cmake --build "$work/sdl2-build" -j "$jobs" >/dev/null
cmake --install "$work/sdl2-build" >/dev/null

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
