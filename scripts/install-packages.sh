#!/usr/bin/env bash
# Installs the Debian packages the project needs (cross compilers, Wine bench, host test tools),
# adds the deb-src index that scripts/build-deps.sh fetches sources from, and generates the
# zh_CN.UTF-8 locale. Does nothing slow when all of it is already there.
set -euo pipefail

LOG=${MT_APT_LOG:-/tmp/motongxuan-install-packages.log}
SRC_LIST=/etc/apt/sources.list.d/motongxuan-src.sources

packages=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
  wine wine64 xvfb xdotool x11-utils xauth fonts-wqy-microhei imagemagick locales
  mmdebstrap
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  dpkg-dev xz-utils file cmake ninja-build g++ clang libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
)
# A python3 of one's own (pyenv and the like) is fine; Debian's only when there is none.
command -v python3 >/dev/null 2>&1 || packages+=(python3)

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "install-packages: needs root or sudo" >&2; exit 1; }
  SUDO=(sudo)
fi

say() { echo "install-packages: $*"; }

# Source index for bookworm, bookworm-updates and bookworm-security, next to the binary one.
src_wanted=$(cat <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
)

need_update=0
if [[ ! -f $SRC_LIST ]] || [[ $(cat "$SRC_LIST") != "$src_wanted" ]]; then
  say "adding deb-src entries ($SRC_LIST)"
  printf '%s\n' "$src_wanted" | "${SUDO[@]}" tee "$SRC_LIST" >/dev/null
  need_update=1
fi
for suite in bookworm bookworm-updates bookworm-security; do
  if ! compgen -G "/var/lib/apt/lists/*_dists_${suite}_main_source_Sources*" >/dev/null; then
    need_update=1
  fi
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ $status == ii* ]] || missing+=("$p")
done
((${#missing[@]} == 0)) || need_update=1

if ((need_update)); then
  say "apt-get update (log: $LOG)"
  if ! "${SUDO[@]}" apt-get update >>"$LOG" 2>&1; then
    echo "install-packages: apt-get update failed; see $LOG" >&2
    exit 1
  fi
fi

if ((${#missing[@]})); then
  say "installing ${missing[*]} (log: $LOG)"
  if ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "${missing[@]}" >>"$LOG" 2>&1; then
    echo "install-packages: apt-get install failed; see $LOG" >&2
    tail -n 20 "$LOG" >&2
    exit 1
  fi
else
  say "all ${#packages[@]} packages present"
fi

# The Wine bench runs under zh_CN.UTF-8 so that the ANSI code page is 936.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  say "generating locale zh_CN.UTF-8"
  if grep -q '^# *zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
    "${SUDO[@]}" sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'zh_CN.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${SUDO[@]}" locale-gen >>"$LOG" 2>&1
else
  say "locale zh_CN.UTF-8 present"
fi
say "done"
