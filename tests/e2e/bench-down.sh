#!/usr/bin/env bash
# Stops what tests/e2e/bench-up.sh started in MT_RUN_DIR (default <repo>/build/e2e-run): the
# programs of its prefix, its wineserver, its Xvfb and a content server left behind by a test.
# Only the pids recorded in the run folder are touched; the folder itself is kept for inspection.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
run_dir=${MT_RUN_DIR:-$repo/build/e2e-run}
[[ -f $run_dir/.mt-bench-run ]] || { echo "bench-down: no bench in $run_dir"; exit 0; }
run_dir=$(cd "$run_dir" && pwd)
rm -f "$run_dir/bench.ready"

# pid_is <pidfile> <word>: the recorded pid is alive and still the program we started.
pid_is() {
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 1
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- "$2"
}

stop_pid() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}

if pid_is "$run_dir/content-server.pid" content_server.py; then
  stop_pid "$(cat "$run_dir/content-server.pid")"
fi
if pid_is "$run_dir/wineserver.pid" wineserver; then
  # -k with this run's prefix ends the programs of this prefix only.
  server=/usr/lib/wine/wineserver64
  [[ -x $run_dir/bin/wineserver ]] && server=$run_dir/bin/wineserver
  WINEPREFIX=$run_dir/prefix "$server" -k >>"$run_dir/logs/wineserver.log" 2>&1 || true
  stop_pid "$(cat "$run_dir/wineserver.pid")"
fi
if pid_is "$run_dir/xvfb.pid" Xvfb; then
  stop_pid "$(cat "$run_dir/xvfb.pid")"
fi
rm -f "$run_dir/content-server.pid" "$run_dir/wineserver.pid" "$run_dir/xvfb.pid"
echo "bench-down: stopped the bench in $run_dir"
