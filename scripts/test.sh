#!/usr/bin/env bash
# Sets up a fresh machine, builds the targets (host, win32, win64, win32-bench) and runs every
# test: unit tests, the fuzz run and the checks of the Windows programs, then the end-to-end suite
# on the bench's three roads (labels e2e, e2e-wine10, e2e-release; see README.md), each in a
# network namespace of its own with its own display and run folder. Needs root.
#   MT_DISPLAY_BASE  first of the three X displays the roads use (default 97: :97, :98, :99)
#   MT_E2E_SERIAL=1  the roads one after another (default: at the same time on 6 cores or more)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-packages.sh
scripts/build-deps.sh
scripts/build.sh
scripts/wine-root.sh >/dev/null

unit_rc=0
ctest --test-dir "$root/build/host" -LE e2e --output-on-failure -j "$(nproc)" --timeout 600 \
  2>&1 | tee "$root/build/unit.log" || unit_rc=$?
((unit_rc == 0)) || exit "$unit_rc"

base=${MT_DISPLAY_BASE:-97}
serial=${MT_E2E_SERIAL:-$(( $(nproc) < 6 ))}
roads=(host wine10 release)
pids=()
run_road() {  # road index
  local road=${roads[$1]} label=e2e
  [[ $road == host ]] || label=e2e-$road
  local log=$root/build/$label.log t0=$SECONDS rc=0
  MT_WINE_ROAD=$road MT_DISPLAY=:$((base + $1)) MT_RUN_DIR=$root/build/$label-run \
    tests/e2e/netns.sh tests/e2e/run-road.sh "$label" >"$log" 2>&1 || rc=$?
  echo "test: $label ($road) rc $rc in $((SECONDS - t0)) s; log build/$label.log"
  return $rc
}
failed=0
if ((serial)); then
  for i in "${!roads[@]}"; do run_road "$i" || failed=1; done
else
  for i in "${!roads[@]}"; do run_road "$i" & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
fi
for i in "${!roads[@]}"; do
  label=e2e; [[ ${roads[$i]} == host ]] || label=e2e-${roads[$i]}
  grep -q '100% tests passed' "build/$label.log" && continue
  echo "== $label"; sed -n '/tests passed\|tests failed/,$p' "build/$label.log"
  grep -E '^(FAIL|ERROR):|Error' "build/$label.log" | head -40
done
# One closing count over the unit tests and the three roads, from ctest's "N% tests passed, F tests
# failed out of T" of each.
total=0 bad=0
for log in build/unit.log build/e2e.log build/e2e-wine10.log build/e2e-release.log; do
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" 2>/dev/null | tail -n 1 || true)
  [[ -n $line ]] || continue
  bad=$((bad + $(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")))
  total=$((total + $(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")))
done
echo "tests: $((total - bad)) passed, $bad failed"
exit $failed
