#!/usr/bin/env bash
# Runs a command of this machine where the programs of the Debian 13 root (scripts/wine-root.sh)
# can be started: a user, mount and pid namespace of its own, in which
#   - a private binfmt_misc instance runs i386 ELF programs with the root's qemu-i386 (this
#     machine's own binfmt settings stay as they are);
#   - the root has /proc of this namespace, /dev, /sys, and this machine's /tmp (X sockets, test
#     folders), repository and MT_RUN_DIR at their own paths: a path means the same inside the
#     root and outside it.
# The bench (MT_WINE_ROAD=wine10 or release) starts the root's Wine through $MT_WINE_ROOT;
# everything started inside ends with the command. Needs root and Linux 6.7 or later.
#   tests/e2e/in-root.sh COMMAND [ARG...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)

if [[ -z ${MT_IN_ROOT_NS:-} ]]; then
  (($#)) || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
  root=$("$repo/scripts/wine-root.sh")
  exec unshare --user --map-root-user --mount --pid --fork --propagation private --mount-proc \
    env MT_IN_ROOT_NS=1 MT_WINE_ROOT="$root" "$0" "$@"
fi

root=$MT_WINE_ROOT
die() { echo "in-root: $*" >&2; exit 1; }
mount -t proc proc "$root/proc"
binfmt=$root/proc/sys/fs/binfmt_misc
mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
  die "cannot mount a binfmt_misc of this namespace's own (needs Linux 6.7 or later; this is $(uname -r))"
# i386 ELF executables; F: the interpreter is opened now, from this machine's side of the root.
printf '%s' ':mt-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$root"'/usr/local/lib/mt/qemu-i386:F' \
  >"$binfmt/register" || die "binfmt_misc refused the i386 entry"

mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
mount --rbind /tmp "$root/tmp"
binds=("$repo")
if [[ -n ${MT_RUN_DIR:-} ]]; then
  mkdir -p "$MT_RUN_DIR"
  binds+=("$(cd "$MT_RUN_DIR" && pwd)")
fi
for dir in "${binds[@]}"; do
  [[ $dir == "$repo"/* ]] && continue
  mkdir -p "$root$dir"
  mount --bind "$dir" "$root$dir"
done

# This shell stays the namespace's first process: it reaps what the command leaves, and its end
# ends everything inside.
"$@"
