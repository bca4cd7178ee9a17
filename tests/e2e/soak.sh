#!/usr/bin/env bash
# Runs the Wine end-to-end suite several times in a row on a few pinned cores, with a CPU load on
# the same cores beside it: the check that no test passes only by chance on an idle machine.
# Each run brings its own bench up and down inside a private network namespace (needs root).
#   tests/e2e/soak.sh [-n runs] [-c cpus] [-l load workers] [-d display] [-r run folder] [-R regex] [-w road]
#     -n 5        runs in a row
#     -c 0,1      cores the suite and the load share (taskset list)
#     -l 2        stress-ng --cpu workers on those cores; 0 runs on the pinned cores without load
#     -d :120     X display of the bench
#     -r DIR      run folder of the bench (default <repo>/build/soak-run); logs go to DIR.soak/
#     -R regex    only the e2e tests whose ctest names match
#     -w host     the bench's road (MT_WINE_ROAD of tests/e2e/bench-up.sh): host (label e2e),
#                 wine10 (e2e-wine10) or release (e2e-release)
# Two soaks at once need other cores, another display and another run folder each.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
runs=5 cpus=0,1 load=2 display=:120 run_dir=$repo/build/soak-run regex=. road=host
while getopts n:c:l:d:r:R:w: opt; do
  case $opt in
    n) runs=$OPTARG ;; c) cpus=$OPTARG ;; l) load=$OPTARG ;; d) display=$OPTARG ;;
    r) run_dir=$OPTARG ;; R) regex=$OPTARG ;; w) road=$OPTARG ;; *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
case $road in
  host) label=e2e ;; wine10|release) label=e2e-$road ;;
  *) echo "soak: -w must be host, wine10 or release" >&2; exit 2 ;;
esac
(( load == 0 )) || command -v stress-ng >/dev/null || { echo "soak: stress-ng is missing" >&2; exit 2; }
mkdir -p "$run_dir.soak"
run_dir=$(cd "$(dirname "$run_dir")" && pwd)/$(basename "$run_dir")
out=$run_dir.soak
summary=$out/summary.txt
echo "== $(date -u +%FT%TZ) $runs runs, road $road, cores $cpus, load $load, display $display" >>"$summary"

failed=0
for i in $(seq "$runs"); do
  log=$out/run-$i.log
  stress_pid=
  if (( load > 0 )); then
    taskset -c "$cpus" stress-ng --cpu "$load" --timeout 3600 >/dev/null 2>&1 &
    stress_pid=$!
  fi
  t0=$(date +%s)
  MT_DISPLAY=$display MT_RUN_DIR=$run_dir MT_WINE_ROAD=$road taskset -c "$cpus" \
    "$here/netns.sh" "$here/run-road.sh" "$label" "$regex" >"$log" 2>&1
  rc=$?
  [[ -n $stress_pid ]] && kill "$stress_pid" && wait "$stress_pid" 2>/dev/null
  fails=$(grep -oE '^[[:space:]]*[0-9]+ - e2e[-a-z0-9]*\.[a-z_]+' "$log" | awk '{print $3}' | tr '\n' ' ')
  line="run $i: rc $rc, $(($(date +%s) - t0)) s, $(grep -oE 'Total Test time \(real\) = +[0-9.]+ sec' "$log" | grep -oE '[0-9.]+ sec')"
  if (( rc != 0 )); then
    failed=$((failed + 1))
    line+=", failed: ${fails:-bench}"
    # The next run wipes the run folder: keep what this one's tests left.
    rm -rf "$out/run-$i"
    mkdir -p "$out/run-$i"
    cp -r "$run_dir/logs" "$run_dir/screenshots" "$out/run-$i/" 2>/dev/null
  fi
  echo "$line" | tee -a "$summary"
done
echo "soak: $failed of $runs runs failed; logs in $out" | tee -a "$summary"
(( failed == 0 ))
