#!/usr/bin/env bash
# Brings up the Wine bench for one test run: an Xvfb display, a fresh Wine prefix (zh_CN, CJK font
# replacements, virtual desktop, logging browser) and one persistent wineserver. Everything lives
# in MT_RUN_DIR; env.sh there is what the tests source. tests/e2e/bench-down.sh stops it again.
#   MT_DISPLAY     X display number (default :97)
#   MT_RUN_DIR     run folder (default <repo>/build/e2e-run); wiped and made again on every call
#   MT_WINE_ROAD   whose Wine runs the programs:
#                    host     this machine's wine64 8.0 (default)
#                    wine10   the Debian 13 root's Wine 10.0, 64-bit programs natively
#                    release  the same Wine, 32-bit programs in WoW64, their Linux side under qemu-i386
#                  wine10 and release run inside tests/e2e/in-root.sh.
#   MT_TIME_SCALE  factor of the tests' time limits (default 1; release: 3, for the emulation)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
display=${MT_DISPLAY:-:97}
run_dir=${MT_RUN_DIR:-$repo/build/e2e-run}
mkdir -p "$run_dir"
run_dir=$(cd "$run_dir" && pwd)
marker=$run_dir/.mt-bench-run

say() { echo "bench-up: $*"; }
die() {
  echo "bench-up: $*" >&2
  [[ -f ${marker:-} ]] && MT_RUN_DIR=$run_dir "$here/bench-down.sh" >/dev/null 2>&1
  exit 1
}

[[ $display =~ ^:[0-9]+$ ]] || die "MT_DISPLAY must look like :97, not '$display'"
case "$run_dir" in /|/root|/home|/tmp|"$repo"|"$HOME") die "refusing run folder $run_dir" ;; esac

road=${MT_WINE_ROAD:-host}
case $road in
  host)
    wine=/usr/lib/wine/wine64
    wineserver=/usr/lib/wine/wineserver64
    [[ -x $wine && -x $wineserver ]] || die "wine64 is missing (scripts/install-packages.sh)"
    loader=$wine server=$wineserver ;;
  wine10|release)
    [[ -n ${MT_WINE_ROOT:-} && -d $MT_WINE_ROOT/proc/self ]] || die "the $road road runs inside tests/e2e/in-root.sh"
    # The root's Wine as seen from inside it; wrappers in the run folder start it from this side.
    loader=/usr/lib/wine/wine64 server=/usr/lib/wine/wineserver64
    [[ -x $MT_WINE_ROOT$loader && -x $MT_WINE_ROOT$server ]] || die "the root has no Wine (scripts/wine-root.sh)"
    wine=$run_dir/bin/wine wineserver=$run_dir/bin/wineserver ;;
  *) die "MT_WINE_ROAD must be host, wine10 or release, not '$road'" ;;
esac
# Probe programs of the bench are built for the architecture of the programs under test. The tests
# start 32-bit programs with the 32-bit loader: from the 64-bit one they would run in a child of
# start.exe, not in the process the test holds. Wine's own tools then see the registry as the
# 32-bit programs do.
cc=x86_64-w64-mingw32-gcc time_scale=${MT_TIME_SCALE:-1} prog_wine=$wine
if [[ $road == release ]]; then
  cc=i686-w64-mingw32-gcc time_scale=${MT_TIME_SCALE:-3} prog_wine=$run_dir/bin/wine32
fi
command -v Xvfb >/dev/null || die "Xvfb is missing (scripts/install-packages.sh)"
command -v xdpyinfo >/dev/null || die "xdpyinfo is missing (scripts/install-packages.sh)"
command -v $cc >/dev/null || die "$cc is missing"
locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8' || die "locale zh_CN.UTF-8 not generated (scripts/install-packages.sh)"
fc-list 2>/dev/null | grep -qi 'WenQuanYi Micro Hei' || die "font WenQuanYi Micro Hei missing (fonts-wqy-microhei)"

# A previous run in this folder goes down first; the folder is only wiped if the bench made it.
if [[ -f $marker ]]; then
  MT_RUN_DIR=$run_dir "$here/bench-down.sh" || true
  find "$run_dir" -mindepth 1 -delete
elif [[ -n $(ls -A "$run_dir") ]]; then
  die "$run_dir is not empty and was not made by the bench; choose another MT_RUN_DIR"
fi
touch "$marker"
mkdir -p "$run_dir/prefix" "$run_dir/home/Desktop" "$run_dir/screenshots" "$run_dir/logs"
if [[ $road != host ]]; then
  # exec all the way down: the pid a test holds is the Wine process itself (pause, kill).
  mkdir -p "$run_dir/bin"
  for w in wine:$loader wine32:/usr/lib/wine/wine wineserver:$server; do
    cat >"$run_dir/bin/${w%%:*}" <<EOF
#!/bin/sh
# ${w#*:} of the root $MT_WINE_ROOT, in the current folder; only inside tests/e2e/in-root.sh.
exec chroot '$MT_WINE_ROOT' /bin/sh -c 'cd "\$1" && shift && LD_PRELOAD=mt-trapfix.so exec "\$@"' - "\$PWD" '${w#*:}' "\$@"
EOF
    chmod +x "$run_dir/bin/${w%%:*}"
  done
fi
t0=$(date +%s%N)

# Xvfb: refuse a display that somebody else holds.
dnum=${display#:}
if [[ -e /tmp/.X$dnum-lock ]]; then
  other=$(tr -d ' ' </tmp/.X$dnum-lock 2>/dev/null || true)
  if [[ -n $other ]] && kill -0 "$other" 2>/dev/null; then
    die "display $display is in use by pid $other; set MT_DISPLAY"
  fi
  rm -f "/tmp/.X$dnum-lock" "/tmp/.X11-unix/X$dnum"
fi
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -ac >"$run_dir/logs/xvfb.log" 2>&1 &
echo $! >"$run_dir/xvfb.pid"
for _ in $(seq 100); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  kill -0 "$(cat "$run_dir/xvfb.pid")" 2>/dev/null || die "Xvfb died, see $run_dir/logs/xvfb.log"
  sleep 0.1
done
xdpyinfo -display "$display" >/dev/null 2>&1 || die "Xvfb on $display did not come up"

cat >"$run_dir/env.sh" <<EOF
# Written by tests/e2e/bench-up.sh; source it to run programs in the bench.
export MT_RUN_DIR='$run_dir'
export MT_WINE_ROAD='$road'
export MT_WINE='$prog_wine'
export MT_WINESERVER='$wineserver'
export MT_TIME_SCALE='$time_scale'
export DISPLAY='$display'
export WINEPREFIX='$run_dir/prefix'
export WINEARCH=win64
export WINELOADER='$loader'
export WINESERVER='$server'
export HOME='$run_dir/home'
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
export WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
export WINEDEBUG=\${MT_WINEDEBUG:--all}
EOF
# shellcheck source=/dev/null
source "$run_dir/env.sh"

# wineserver -f stays in the foreground so that its pid is ours; -p keeps it up between programs.
start_wineserver() {
  "$wineserver" -f -p >>"$run_dir/logs/wineserver.log" 2>&1 &
  echo $! >"$run_dir/wineserver.pid"
  sleep 0.2
  kill -0 "$(cat "$run_dir/wineserver.pid")" 2>/dev/null || die "wineserver did not start, see logs/wineserver.log"
}
start_wineserver

# The first wine command starts services that inherit its output: files only, never a pipe.
say "wineboot -i in $WINEPREFIX"
"$wine" wineboot -i >"$run_dir/logs/wineboot.log" 2>&1 || die "wineboot failed, see logs/wineboot.log"
[[ -d $WINEPREFIX/drive_c/windows/system32 ]] || die "wineboot made no drive_c"
t1=$(date +%s%N)

# Every address the programs open in the browser is appended to opened-urls.log.
cat >"$run_dir/browser.sh" <<EOF
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a" >>'$run_dir/opened-urls.log'; done
EOF
chmod +x "$run_dir/browser.sh"
: >"$run_dir/opened-urls.log"

# Chinese value names must reach the registry intact: a UTF-16 .reg file.
python3 - "$run_dir/bench.reg" "$run_dir/browser.sh" "$road" <<'EOF'
import sys
face = "WenQuanYi Micro Hei"
lines = ["Windows Registry Editor Version 5.00", "",
         r"[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]"]
for name in ["Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "SimSun", "宋体", "Microsoft YaHei", "微软雅黑"]:
    lines.append(f'"{name}"="{face}"')
lines += ["", r"[HKEY_CURRENT_USER\Software\Wine\Explorer]", '"Desktop"="Default"',
          "", r"[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]", '"Default"="1024x768"',
          "", r"[HKEY_CURRENT_USER\Software\Wine\WineBrowser]",
          '"Browsers"="%s"' % sys.argv[2].replace("\\", "\\\\"), ""]
if sys.argv[3] != "host":
    # Wine 10 gives a desktop named other than "shell" no taskbar: its tray icons float in a window
    # at the top left. The taskbar with its notification area, as on Windows, is asked for.
    lines += [r"[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Default]", '"EnableShell"=dword:00000001', ""]
with open(sys.argv[1], "wb") as f:
    f.write("\r\n".join(lines).encode("utf-16"))
EOF
reg_w=$("$wine" winepath -w "$run_dir/bench.reg" 2>/dev/null)
"$wine" regedit /S "$reg_w" >"$run_dir/logs/regedit.log" 2>&1 || die "regedit failed, see logs/regedit.log"

# The desktop that wineboot made predates the settings above: restart the server of this prefix
# (and nothing else) so that the next program opens the virtual desktop with the new fonts.
"$wineserver" -k >>"$run_dir/logs/wineserver.log" 2>&1 || true
wait "$(cat "$run_dir/wineserver.pid")" 2>/dev/null || true
start_wineserver

# The ANSI code page must be 936.
cat >"$run_dir/acp.c" <<'EOF'
#include <windows.h>
#include <stdio.h>
int main(void) { printf("%u\n", GetACP()); return 0; }
EOF
$cc -O1 -o "$run_dir/acp.exe" "$run_dir/acp.c"
"$wine" "$run_dir/acp.exe" >"$run_dir/logs/acp.out" 2>"$run_dir/logs/acp.err" || die "acp.exe failed"
acp=$(tr -d '\r\n' <"$run_dir/logs/acp.out")
[[ $acp == 936 ]] || die "ANSI code page is '$acp', not 936"

# The replacements are read back; a wrong encoding would show here as other bytes.
"$wine" reg query 'HKCU\Software\Wine\Fonts\Replacements' >"$run_dir/logs/fonts.out" 2>&1 || true
n=$(iconv -f GBK -t UTF-8 "$run_dir/logs/fonts.out" | grep -cE '(宋体|微软雅黑).*WenQuanYi Micro Hei' || true)
[[ $n == 2 ]] || die "font replacements did not reach the registry (see logs/fonts.out)"

t2=$(date +%s%N)
echo "wineboot $(((t1 - t0) / 1000000)) ms, bench-up $(((t2 - t0) / 1000000)) ms" >"$run_dir/logs/timings.txt"
touch "$run_dir/bench.ready"
say "up ($road): display $display, prefix $WINEPREFIX, code page $acp ($(cat "$run_dir/logs/timings.txt"))"
