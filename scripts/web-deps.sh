#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, from Debian's
# own source packages: Bullet and SDL2. Header-only libraries (GLM,
# nlohmann-json, stb) are used as installed. The result is cached per package
# version, so later builds (and CI on the same machine) reuse it.
#
# Source packages need deb-src entries. A machine without them gets entries
# copied from its own deb entries (same addresses, suites, components and
# keyring), so the sources come from whatever mirror the machine already uses.
#
# Bullet is built with WebAssembly SIMD: its SSE paths (vectors, matrices, the
# constraint solver's rows), which it turns on only for Apple and Windows
# builds, are switched on here and compiled through emscripten's SSE headers.
# Those switches change the layout of Bullet's vector types, so every source
# that includes Bullet's headers must see the same ones: they are written to
# bullet-flags in the prefix, which the browser build adds to its own flags.
#
# Prints the install prefix (include/, lib/ and bullet-flags, one option a
# line) on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "web-deps: $*" >&2
  exit 1
}
# Any other failing command still ends the run with one line saying which.
trap 'fail "failed (exit $?) at line $LINENO: $BASH_COMMAND"' ERR

scripts/install-deps.sh --web >&2 || fail "installing the browser build's packages failed"

export NODE_PATH=/usr/share/nodejs
cache="${QUIVER_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quiver}"
packages=(bullet libsdl2)
# emmintrin.h first: Bullet's headers use __m128 without including it outside
# Apple and Windows builds.
bullet_flags=(-msimd128 -msse2 "-include emmintrin.h" -DBT_USE_SSE -DBT_USE_SIMD_VECTOR3 -DBT_USE_SSE_IN_API)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The version of source package $1, or nothing when apt knows no such source.
source_version() {
  { apt-cache showsrc "$1" 2>/dev/null || true; } | awk '/^Version:/ {print $2; exit}'
}

installed_version() {
  local v
  v=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null) || fail "dpkg-query found no installed $1"
  [ -n "$v" ] || fail "dpkg-query gave no version for $1"
  echo "$v"
}

# Prints the machine's enabled deb entries for its own release (suites named
# after its codename: the release, -updates, -security) as deb-src entries, in
# the format each came in: one-line entries as one-line entries, deb822
# stanzas as stanzas. $1 is "list" or "sources": which format to print.
mirrored_source_entries() {
  local format=$1 codename=$2 dir
  dir=$(apt-config dump 2>/dev/null | awk -F'"' '/^Dir::Etc::sourceparts /{print $2}')
  local etc=/etc/apt parts="${dir:-sources.list.d}"
  [ "${parts:0:1}" = / ] || parts="$etc/$parts"
  if [ "$format" = list ]; then
    local files=()
    [ -f "$etc/sources.list" ] && files+=("$etc/sources.list")
    for f in "$parts"/*.list; do [ -f "$f" ] && files+=("$f"); done
    [ ${#files[@]} -gt 0 ] || return 0
    # deb [options] uri suite components...: the suite is the first field
    # after the address, past any [options].
    awk -v codename="$codename" '
      $1 != "deb" { next }
      {
        i = 2
        if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
        suite = $(i + 1)
        if (suite != codename && index(suite, codename "-") != 1) next
        sub(/^deb[ \t]+/, "deb-src ")
        print
      }' "${files[@]}"
  else
    local files=()
    for f in "$parts"/*.sources; do [ -f "$f" ] && files+=("$f"); done
    [ ${#files[@]} -gt 0 ] || return 0
    # Stanzas are separated by blank lines; continuation lines (an embedded
    # key) start with a space and stay with their field.
    awk -v codename="$codename" '
      function flush(   ok, n, s, i) {
        if (stanza != "" && types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no") {
          n = split(suites, s, /[ \t]+/)
          ok = 0
          for (i = 1; i <= n; i++) if (s[i] == codename || index(s[i], codename "-") == 1) ok = 1
          if (ok) printf "%s%s", (printed++ ? "\n" : ""), stanza
        }
        stanza = ""; types = ""; suites = ""; enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      tolower($1) == "types:" { types = $0; sub(/^[^:]*:[ \t]*/, "", types) }
      tolower($1) == "suites:" { suites = $0; sub(/^[^:]*:[ \t]*/, "", suites) }
      tolower($1) == "enabled:" { enabled = tolower($2) }
      { stanza = stanza (tolower($1) == "types:" ? "Types: deb-src" : $0) "\n" }
      END { flush() }' "${files[@]}"
  fi
}

add_source_entries() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || fail "/etc/os-release names no VERSION_CODENAME, so the machine's own entries cannot be picked"
  local list sources added=()
  list=$(mirrored_source_entries list "$codename")
  sources=$(mirrored_source_entries sources "$codename")
  [ -n "$list$sources" ] || fail "no deb entry for $codename in /etc/apt/sources.list or its parts to copy a deb-src entry from"
  if [ -n "$list" ]; then
    printf '%s\n' "$list" | "${as_root[@]}" tee /etc/apt/sources.list.d/quiver-deb-src.list >/dev/null
    added+=(/etc/apt/sources.list.d/quiver-deb-src.list)
  fi
  if [ -n "$sources" ]; then
    printf '%s\n' "$sources" | "${as_root[@]}" tee /etc/apt/sources.list.d/quiver-deb-src.sources >/dev/null
    added+=(/etc/apt/sources.list.d/quiver-deb-src.sources)
  fi
  echo "web-deps: added deb-src entries for $codename, copied from this machine's own deb entries, in ${added[*]}" >&2
  "${as_root[@]}" apt-get update -qq || fail "apt-get update failed after adding ${added[*]}"
}

# One build of the cache at a time: two runs on one machine (CI and a developer)
# would otherwise delete each other's sources half-way.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9 || fail "could not lock $cache/.lock"

if [ -z "$(source_version bullet)" ]; then add_source_entries; fi
v=$(installed_version emscripten) || exit 1
key="emscripten-$v"
for p in "${packages[@]}"; do
  v=$(source_version "$p") || exit 1
  [ -n "$v" ] || fail "apt-cache showsrc $p finds no source package (is there a deb-src entry for the main component?)"
  key="$key-$p-$v"
done
# A change of Bullet's flags is a new cache entry, never an old build reused.
key="$key-flags-$(printf '%s\n' "${bullet_flags[@]}" | sha256sum | cut -c1-12)"
prefix="$cache/web-deps-${key//[^A-Za-z0-9.+-]/_}"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/web-deps-src"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
(cd "$work" && apt-get source -qq "${packages[@]}" >apt-get-source.log 2>&1) ||
  fail "apt-get source ${packages[*]} failed: $(tail -1 "$work/apt-get-source.log")"
jobs="${JOBS:-$(nproc)}"

echo "web-deps: building Bullet for WebAssembly" >&2
emcmake cmake -S "$work"/bullet-*/ -B "$work/bullet-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="${bullet_flags[*]}" -DCMAKE_CXX_FLAGS="${bullet_flags[*]}" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
  -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF >/dev/null
cmake --build "$work/bullet-build" -j "$jobs" >/dev/null
cmake --install "$work/bullet-build" >/dev/null
printf '%s\n' "${bullet_flags[@]}" >"$prefix/bullet-flags"

echo "web-deps: building SDL2 for WebAssembly" >&2
emcmake cmake -S "$work"/libsdl2-*/ -B "$work/sdl2-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
cmake --build "$work/sdl2-build" -j "$jobs" >/dev/null
cmake --install "$work/sdl2-build" >/dev/null

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
