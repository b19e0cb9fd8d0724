# Building one cached component (sourced after common.sh, not run).

# build_component NAME FUNC PACKAGE [KEYFILE...]: prints the prefix of component NAME, building it
# first when its cache folder is not done. The recipe key covers FUNC's own text, this file, the
# Debian source's version and the KEYFILEs (patches, the prefixes it builds on). FUNC runs in an
# empty work folder as `FUNC PREFIX SOURCE`; its output goes to PREFIX/.build.log, shown on failure.
# A lock makes a second caller wait instead of building the same thing twice. Call it as a plain
# command or assignment (not under if, || or &&: bash would then ignore set -e inside FUNC).
build_component() {
  local name="$1" func="$2" pkg="$3" src dir work lock start errexit rc
  shift 3
  src="$(debian_source "$pkg")" || return 1
  dir="$(component_dir "$name" <(declare -f "$func"; basename "$src"; x86_64-w64-mingw32-gcc-posix -dumpfullversion) \
    "$WIN_SCRIPTS/component.sh" "$@")"
  mkdir -p "$VERSIA_WINDOWS_CACHE/locks"
  exec {lock}>"$VERSIA_WINDOWS_CACHE/locks/$name"
  flock "$lock"
  if ! is_done "$dir"; then
    start=$SECONDS
    log "$name: building with $WIN_JOBS jobs into $dir"
    find "$dir" -mindepth 1 -delete
    work="$VERSIA_WINDOWS_CACHE/work/$(basename "$dir")"
    rm -rf "$work"
    mkdir -p "$work"
    # Not as a tested command (if, ||), where bash ignores set -e even inside FUNC.
    errexit=0
    case "$-" in *e*) errexit=1 ;; esac
    set +e
    (cd "$work" && set -euo pipefail && "$func" "$dir" "$src") >"$dir/.build.log" 2>&1
    rc=$?
    [ "$errexit" -eq 0 ] || set -e
    if [ "$rc" -ne 0 ]; then
      tail -n 40 "$dir/.build.log" >&2
      log "$name: failed (the log: $dir/.build.log, the work folder: $work)"
      exec {lock}>&-
      return 1
    fi
    # The work folders are large (Qt's is 1.4 GB) and never reused.
    rm -rf "$work"
    mark_done "$dir"
    log "$name: built in $((SECONDS - start)) s"
  fi
  exec {lock}>&-
  echo "$dir"
}

# copy_source SOURCE: a writable copy of a Debian source in the work folder (the cached one stays
# as unpacked), as ./src.
copy_source() { cp -a "$1" src; }

# cmake_cross ARGS...: CMake configured for Windows with the toolchain, with Ninja.
cmake_cross() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release "$@"
}
