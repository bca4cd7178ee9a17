#!/usr/bin/env bash
# Makes the Debian 13 root whose Wine (10.0, both architectures) the bench's second and third
# roads run, and prints its path. The root is kept in the dependency cache and made again only
# when this recipe changes (its stamp is the hash of this script and of trapfix.c):
#   - amd64 + i386 packages: wine, wine64, wine32, fonts, zh_CN.UTF-8;
#   - /usr/local/lib/mt/qemu-i386 from trixie's qemu-user (unpacked, not installed): the bench
#     registers it in a binfmt_misc instance of its own (tests/e2e/in-root.sh), since this
#     machine's kernel runs no 32-bit code itself;
#   - mt-trapfix.so, preloaded into the 32-bit side (see trapfix.c), and an empty library of the
#     same name for the 64-bit side.
# About 2.5 min and 3 GB the first time; needs root (mmdebstrap, chroot).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/motongxuan/wine-root
root=$cache/root
say() { echo "wine-root: $*" >&2; }

packages=(wine wine64 wine32:i386 fonts-wine fonts-wqy-microhei locales gcc-i686-linux-gnu libc6-dev-i386-cross)
stamp=$(cat "$0" "$here/wine-root/trapfix.c" | sha256sum | cut -c1-16)

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [[ -f $cache/stamp && $(cat "$cache/stamp") == "$stamp" && -x $root/usr/local/lib/mt/qemu-i386 ]]; then
  echo "$root"
  exit 0
fi
command -v mmdebstrap >/dev/null || { say "mmdebstrap is missing (scripts/install-packages.sh)"; exit 1; }
[[ $(id -u) == 0 ]] || { say "needs root"; exit 1; }

log=$cache/make.log
new=$cache/root.new
say "making the root in $root (log: $log)"
rm -rf "$new" "$cache/stamp"
t0=$(date +%s)
# i386 post-install scripts fail with "Exec format error" here (no binfmt during the build); what
# they make (gdk-pixbuf loaders, glib modules) the bench does not use.
if ! mmdebstrap --variant=apt --architectures=amd64,i386 --aptopt='APT::Install-Recommends "false"' \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt='path-include=/usr/share/locale/zh_CN/*' \
    --include="$(IFS=,; echo "${packages[*]}")" \
    --customize-hook="upload '$here/wine-root/trapfix.c' /tmp/trapfix.c" \
    --customize-hook='chroot "$1" sh -ec "
      localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
      cd /tmp && apt-get download qemu-user >/dev/null && dpkg -x qemu-user_*.deb q
      install -D -m 755 q/usr/bin/qemu-i386 /usr/local/lib/mt/qemu-i386 && rm -rf q qemu-user_*.deb
      i686-linux-gnu-gcc -O2 -shared -fPIC -o /usr/lib/i386-linux-gnu/mt-trapfix.so trapfix.c -ldl
      rm -f trapfix.c"' \
    trixie "$new" >"$log" 2>&1; then
  say "mmdebstrap failed; see $log"
  tail -n 20 "$log" >&2
  exit 1
fi
# The 64-bit processes get the same preload name: an empty library, or ld.so warns.
printf '' | gcc -x c -shared -nostdlib -o "$new/usr/lib/x86_64-linux-gnu/mt-trapfix.so" -
file -L "$new/usr/local/lib/mt/qemu-i386" | grep -qE 'static(-pie)? linked' || { say "qemu-i386 is not static"; exit 1; }
rm -rf "$root"
mv "$new" "$root"
echo "$stamp" >"$cache/stamp"
say "made in $(($(date +%s) - t0)) s, $(du -sh "$root" | cut -f1)"
echo "$root"
