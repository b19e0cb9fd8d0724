# Shared by the Windows build scripts (sourced, not run): where things are kept, how a
# component's build is cached, how Debian's sources are fetched.
#
# The cache lives outside the clone, in $VERSIA_WINDOWS_CACHE (default /var/cache/versia-windows
# as root, else ~/.cache/versia-windows). A component is kept in a folder named after the hash of
# its recipe (its script, its patches, this file, the toolchain): change the recipe and it is
# built again; a build that stopped half-way has no ".done" and is built again too.

WIN_SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WIN_SOURCE_TREE="$(cd "$WIN_SCRIPTS/../.." && pwd)"
if [ -z "${VERSIA_WINDOWS_CACHE:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    VERSIA_WINDOWS_CACHE=/var/cache/versia-windows
  else
    VERSIA_WINDOWS_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/versia-windows"
  fi
fi
export VERSIA_WINDOWS_CACHE
WIN_JOBS="${VERSIA_BUILD_JOBS:-2}"
WIN_HOST=x86_64-w64-mingw32
WIN_TOOLCHAIN="$WIN_SCRIPTS/mingw-toolchain.cmake"
mkdir -p "$VERSIA_WINDOWS_CACHE/src"

# recipe_key FILE...: a short hash of the files that make a component, with this file and the toolchain.
recipe_key() {
  cat "$@" "$WIN_SCRIPTS/common.sh" "$WIN_TOOLCHAIN" | sha256sum | cut -c1-12
}

# component_dir NAME FILE...: the component's cache folder for this recipe (made, possibly empty).
component_dir() {
  local name="$1"
  shift
  local dir="$VERSIA_WINDOWS_CACHE/$name-$(recipe_key "$@")"
  mkdir -p "$dir"
  echo "$dir"
}

# is_done DIR / mark_done DIR: whether a component's build finished.
is_done() { [ -f "$1/.done" ]; }
mark_done() { date -u +%FT%TZ >"$1/.done"; }

# debian_source PACKAGE: unpacks Debian's source of PACKAGE (once) under the cache and prints its
# folder. Needs the deb-src lines that deps.sh adds.
debian_source() {
  local pkg="$1" dir="$VERSIA_WINDOWS_CACHE/src/$1"
  if [ ! -f "$dir/.done" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg" >apt-source.log 2>&1) \
      || { cat "$dir/apt-source.log" >&2; echo "apt-get source $pkg failed" >&2; return 1; }
    mark_done "$dir"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# log NAME: a line in the build log with the time since the script started.
log() { echo "== windows: $* (${SECONDS} s)" >&2; }
