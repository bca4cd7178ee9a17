#!/usr/bin/env bash
# Cross-builds libpng 1.6 and libjpeg-turbo (libjpeg 6b interface) as static libraries for both
# Windows targets, from Debian's source packages, into the cache that cmake/mingw-common.cmake
# searches. A stamp naming the source versions makes a second run a no-op.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DEPS_ROOT=${MT_DEPS_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/motongxuan/deps}
CACHE=$(dirname "$DEPS_ROOT")
SRC_DIR=${MT_DEPS_SRC:-$CACHE/src}
BUILD_DIR=$CACHE/build
LOG_DIR=${MT_DEPS_LOG_DIR:-/tmp/motongxuan-build-deps}
STAMP=$DEPS_ROOT/stamp
JOBS=$(nproc)
# Bump when the build options below change, so that caches built the old way are redone.
RECIPE=2

SOURCES=(libpng1.6 libjpeg-turbo)
declare -A TOOLCHAIN=([i686-w64-mingw32]=win32 [x86_64-w64-mingw32]=win64)
# Built small and in per-function sections, so that a program's --gc-sections keeps only the
# decoder functions it calls. The 32-bit release carries no unwind tables: nothing unwinds
# through these C libraries (libjpeg's errors leave by longjmp). The 64-bit build keeps them,
# as longjmp unwinds through its frames there.
declare -A CFLAGS=([i686-w64-mingw32]="-ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables"
                   [x86_64-w64-mingw32]="-ffunction-sections -fdata-sections")
TRIPLES=(i686-w64-mingw32 x86_64-w64-mingw32)

say() { echo "build-deps: $*"; }
die() { echo "build-deps: $*" >&2; exit 1; }

# Run a step with its output in a log; show the log's end when it fails.
logged() {
  local log=$1; shift
  if ! "$@" >>"$log" 2>&1; then
    echo "build-deps: failed: $*" >&2
    tail -n 30 "$log" >&2
    die "full log: $log"
  fi
}

# Versions of a source package in the local index, newest first.
candidates() {
  local v vs=() out=() i
  mapfile -t vs < <(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u)
  for v in "${vs[@]}"; do
    i=0
    while ((i < ${#out[@]})) && dpkg --compare-versions "${out[i]}" gt "$v"; do i=$((i + 1)); done
    out=("${out[@]:0:i}" "$v" "${out[@]:i}")
  done
  printf '%s\n' "${out[@]}"
}

# The .dsc file name of one version (from the local index only).
dsc_name() {
  apt-get source --print-uris "$1=$2" </dev/null 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }'
}

declare -A NEWEST
for s in "${SOURCES[@]}"; do
  NEWEST[$s]=$(candidates "$s" | head -n 1)
  [[ -n ${NEWEST[$s]} ]] || die "no source index for $s; run scripts/install-packages.sh first"
done

# The stamp names the version built of each source and the newest one the index knew then, so
# a run is a no-op until the index offers something newer.
stamp_line() { echo "$1 built $2 newest ${NEWEST[$1]}"; }
stamp_field() { awk -v s="$1" '$1 == s && $2 == "built" { print $3 }' "$STAMP" 2>/dev/null; }

installed_ok() {
  local t f
  for t in "${TRIPLES[@]}"; do
    for f in lib/libpng16.a lib/libjpeg.a include/png.h include/jpeglib.h; do
      [[ -f $DEPS_ROOT/$t/$f ]] || return 1
    done
  done
}

up_to_date() {
  [[ -f $STAMP ]] && installed_ok && [[ $(head -n 1 "$STAMP") == "recipe $RECIPE" ]] || return 1
  local s
  for s in "${SOURCES[@]}"; do
    grep -qxF "$(stamp_line "$s" "$(stamp_field "$s")")" "$STAMP" || return 1
  done
}

summary() { awk '$2 == "built" { printf "%s %s; ", $1, $3 }' "$STAMP" | sed 's/; $//'; }

if up_to_date; then
  say "deps up to date ($(summary))"
  exit 0
fi

for t in "${TRIPLES[@]}"; do
  command -v "$t-gcc-posix" >/dev/null || die "$t-gcc-posix missing; run scripts/install-packages.sh"
  [[ -f /usr/$t/lib/libz.a ]] || die "/usr/$t/lib/libz.a missing; run scripts/install-packages.sh"
done
command -v dpkg-source >/dev/null || die "dpkg-source missing; run scripts/install-packages.sh"

mkdir -p "$SRC_DIR" "$BUILD_DIR" "$LOG_DIR"
SRC_DIR=$(cd "$SRC_DIR" && pwd)

# Fetches one version into SRC_DIR; apt verifies the files against the signed index. As root apt
# downloads as the _apt user, who cannot write into a home directory, so the files land in a
# scratch directory it owns first.
fetch() { # source version
  local tmp log=$LOG_DIR/fetch-$1.log rc=0
  tmp=$(mktemp -d /tmp/motongxuan-src.XXXXXX)
  if [[ $(id -u) -eq 0 ]] && id _apt >/dev/null 2>&1; then chown _apt "$tmp"; fi
  (cd "$tmp" && apt-get source --download-only "$1=$2") </dev/null >>"$log" 2>&1 || rc=$?
  ((rc)) || find "$tmp" -maxdepth 1 -type f -exec mv -f {} "$SRC_DIR"/ \;
  rm -rf "$tmp"
  return $rc
}

# Pick per source the newest version that is kept or can be fetched: the mirror may lack the
# newest one (seen for bookworm-security's sources), then an older one from the index is used.
declare -A PICK DSC TREE
for s in "${SOURCES[@]}"; do
  while read -r v; do
    d=$(dsc_name "$s" "$v")
    [[ -n $d ]] || continue
    if [[ -f $SRC_DIR/$d ]]; then PICK[$s]=$v; DSC[$s]=$d; break; fi
    say "fetching $s $v"
    if fetch "$s" "$v"; then PICK[$s]=$v; DSC[$s]=$d; break; fi
    say "could not fetch $s $v (see $LOG_DIR/fetch-$s.log); trying an older version"
  done < <(candidates "$s")
  [[ -n ${PICK[$s]:-} ]] || die "no version of $s could be fetched; see $LOG_DIR/fetch-$s.log"
done

# Same sources as the last build: only the index moved on, so record that and compile nothing.
same=1
for s in "${SOURCES[@]}"; do [[ ${PICK[$s]} == "$(stamp_field "$s")" ]] || same=0; done
if ((same)) && [[ -f $STAMP && $(head -n 1 "$STAMP") == "recipe $RECIPE" ]] && installed_ok; then
  { echo "recipe $RECIPE"; for s in "${SOURCES[@]}"; do stamp_line "$s" "${PICK[$s]}"; done; } >"$STAMP"
  say "deps up to date ($(summary))"
  exit 0
fi

# Unpack with Debian's patches applied (dpkg-source checks the files against the .dsc).
for s in "${SOURCES[@]}"; do
  TREE[$s]=$SRC_DIR/${DSC[$s]%.dsc}
  if [[ ! -f ${TREE[$s]}/CMakeLists.txt ]]; then
    say "unpacking $s ${PICK[$s]}"
    rm -rf "${TREE[$s]}"
    logged "$LOG_DIR/unpack-$s.log" dpkg-source -x "$SRC_DIR/${DSC[$s]}" "${TREE[$s]}"
  fi
done

build_one() { # source triple cmake-options...
  local s=$1 t=$2; shift 2
  local b=$BUILD_DIR/$s-$t log=$LOG_DIR/$s-$t.log
  rm -rf "$b"; mkdir -p "$b"; : >"$log"
  say "building $s for $t"
  cd "$b"
  logged "$log" cmake -S "${TREE[$s]}" -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/toolchain-${TOOLCHAIN[$t]}.cmake" \
    -DMT_DEPS_ROOT="$DEPS_ROOT" \
    -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$DEPS_ROOT/$t" \
    "$@"
  logged "$log" cmake --build "$b" -j "$JOBS"
  logged "$log" cmake --install "$b"
  cd "$CACHE"
  rm -rf "$b"
}

build_target() { # triple
  local t=$1
  rm -rf "${DEPS_ROOT:?}/$t"
  # The read side only (scripts/libpng-read.dfa); libjpeg without the JPEGMEM variable, whose
  # reading would bring in the C library's sscanf.
  build_one libpng1.6 "$t" -DCMAKE_C_FLAGS="${CFLAGS[$t]}" -DDFA_XTRA="$REPO/scripts/libpng-read.dfa" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON \
    -DZLIB_LIBRARY="/usr/$t/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$t/include"
  build_one libjpeg-turbo "$t" -DCMAKE_C_FLAGS="${CFLAGS[$t]} -DNO_GETENV" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_JPEG7=OFF \
    -DWITH_SIMD=OFF -DWITH_JAVA=OFF -DWITH_FUZZ=OFF \
    -DWITH_ARITH_DEC=OFF -DWITH_ARITH_ENC=OFF
}

# The two targets build side by side: configuring is serial and takes most of the time.
start=$SECONDS
rm -f "$STAMP"
pids=()
for t in "${TRIPLES[@]}"; do
  build_target "$t" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
((failed == 0)) || die "a build failed (logs in $LOG_DIR)"
installed_ok || die "build finished but the libraries are not where expected under $DEPS_ROOT"
{ echo "recipe $RECIPE"; for s in "${SOURCES[@]}"; do stamp_line "$s" "${PICK[$s]}"; done; } >"$STAMP"
say "built in $((SECONDS - start)) s into $DEPS_ROOT ($(summary))"
