#!/usr/bin/env bash
# Installs, when missing, the Debian packages the Windows build needs, and makes Debian's source
# packages reachable (deb-src entries for the same mirrors, suites and components as the deb ones).
# Usage: scripts/windows/deps.sh   (as root, or with sudo available). Quiet when nothing is missing.
set -euo pipefail

PACKAGES=(
  # the cross compilers (posix threads: Qt needs std::thread), windres, and MinGW's zlib
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  # build tools; libsodium's Debian source has no configure; tcl makes sqlite's amalgamation
  cmake ninja-build make pkg-config perl autoconf automake libtool tcl dpkg-dev
  # running the built programs, and the installer
  wine64 wine nsis
  # Firebird: boost's preprocessor headers; the host's gpre and isql-fb for its generated sources
  libboost-dev firebird3.0-utils firebird-dev firebird3.0-server-core
  # the host's moc, rcc and uic for the cross-built Qt, and the CMake files that find them
  qt6-base-dev-tools qt6-base-dev
)
SOURCES_FILE=/etc/apt/sources.list.d/versia-windows-src.sources

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Prints "type<TAB>uri<TAB>suite<TAB>component<TAB>signed-by" for each enabled entry apt reads, in
# both formats; a signed-by spread over lines (an embedded key) keeps them, joined by \x01.
apt_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '
      { sub(/#.*/, "") }
      $1 != "deb" && $1 != "deb-src" { next }
      {
        type = $1; signed = ""; i = 2
        if ($2 ~ /^\[/) {
          opts = ""
          for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
          if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
        }
        uri = $(i); suite = $(i + 1)
        for (j = i + 2; j <= NF; j++) printf "%s\t%s\t%s\t%s\t%s\n", type, uri, suite, $j, signed
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   t, u, s, c, nt, nu, ns, nc, a, b, d, e) {
        if (enabled != "no") {
          nt = split(f["types"], t, " "); nu = split(f["uris"], u, " ")
          ns = split(f["suites"], s, " "); nc = split(f["components"], c, " ")
          for (a = 1; a <= nt; a++) for (b = 1; b <= nu; b++) for (d = 1; d <= ns; d++)
            for (e = 1; e <= nc; e++)
              printf "%s\t%s\t%s\t%s\t%s\n", t[a], u[b], s[d], c[e], f["signed-by"]
        }
        delete f; enabled = ""; key = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ {
        if (key == "signed-by") f[key] = f[key] "\001" substr($0, 2)
        else if (key != "") f[key] = f[key] " " $0
        next
      }
      {
        key = tolower(substr($0, 1, index($0, ":") - 1))
        val = substr($0, index($0, ":") + 1); sub(/^[ \t]+/, "", val); sub(/[ \t]+$/, "", val)
        f[key] = val
        if (key == "enabled") enabled = tolower(val)
      }
      END { flush() }' "$f"
  done
}

# The deb entries of Debian's archive (other repositories need not carry sources) that have no
# deb-src twin, grouped by mirror and suite: "uri<TAB>suite<TAB>components<TAB>signed-by".
missing_sources() {
  apt_entries | awk -F'\t' '
    { uri = $2; sub(/\/+$/, "", uri); k = uri "\t" $3 "\t" $4 }
    $1 == "deb-src" { have[k] = 1; next }
    $1 == "deb" && uri ~ /debian/ && !(k in seen) { seen[k] = 1; order[++n] = k; sig[k] = $5 }
    END {
      for (i = 1; i <= n; i++) {
        k = order[i]
        if (k in have) continue
        split(k, p, "\t"); g = p[1] "\t" p[2]
        if (!(g in comps)) { gorder[++m] = g; gsig[g] = sig[k] }
        comps[g] = comps[g] (comps[g] == "" ? "" : " ") p[3]
      }
      for (i = 1; i <= m; i++) printf "%s\t%s\t%s\n", gorder[i], comps[gorder[i]], gsig[gorder[i]]
    }'
}

new_sources="$(missing_sources)"
# Lists of source packages that were never fetched (deb-src present, no apt-get update since).
have_lists=1
if ! compgen -G '/var/lib/apt/lists/*_source_Sources*' >/dev/null; then
  have_lists=0
fi

if [ ${#missing[@]} -eq 0 ] && [ -z "$new_sources" ] && [ "$have_lists" -eq 1 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    [ ${#missing[@]} -eq 0 ] || echo "$(basename "$0"): these Debian packages are missing: ${missing[*]}" >&2
    [ -z "$new_sources" ] || echo "$(basename "$0"): Debian's source packages are not reachable (no deb-src entries)" >&2
    [ "$have_lists" -eq 1 ] || echo "$(basename "$0"): the lists of Debian's source packages are not fetched (apt-get update)" >&2
    echo "Setting this up needs root: run the command again as root, or install sudo" \
      "(as root: apt-get install sudo) and give this user the right to use it." >&2
    exit 1
  fi
  SUDO="sudo"
fi

if [ -n "$new_sources" ]; then
  echo "Adding deb-src entries to $SOURCES_FILE"
  # Appended, so that entries added by an earlier run stay.
  printf '%s\n' "$new_sources" | awk -F'\t' '
    {
      printf "%sTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", (NR > 1 ? "\n" : ""), $1, $2, $3
      if ($4 != "") { gsub(/\001/, "\n ", $4); printf "Signed-By: %s\n", $4 }
    }' | {
    if [ -s "$SOURCES_FILE" ]; then
      (echo; cat) | $SUDO tee -a "$SOURCES_FILE" >/dev/null
    else
      (echo "# Debian's source packages, for the Windows build (scripts/windows/deps.sh)"; cat) \
        | $SUDO tee "$SOURCES_FILE" >/dev/null
    fi
  }
fi
# wine's recommended packages matter (its fonts, gnutls for schannel, unixODBC for odbc32).
# Another apt run (a second build script) may hold the lock for a while: wait for it.
APT=(apt-get -o DPkg::Lock::Timeout=600)
$SUDO "${APT[@]}" update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive "${APT[@]}" install -y -qq "${missing[@]}" >/dev/null
fi
