#!/usr/bin/env bash
# One road of the end-to-end suite: brings the bench up (MT_WINE_ROAD, MT_DISPLAY, MT_RUN_DIR; the
# root's roads inside tests/e2e/in-root.sh), runs the ctest tests of the label (optionally only
# those matching a regex) and brings the bench down. Run it in a network namespace of its own
# (tests/e2e/netns.sh): the content server's ports are fixed.
#   tests/e2e/run-road.sh LABEL [REGEX]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
label=$1 regex=${2:-.}
if [[ ${MT_WINE_ROAD:-host} != host && -z ${MT_WINE_ROOT:-} ]]; then
  exec "$here/in-root.sh" "$0" "$@"
fi
"$here/bench-up.sh" || exit 1
ctest --test-dir "$repo/build/host" -L "^$label\$" -R "$regex" --no-tests=error --output-on-failure; rc=$?
"$here/bench-down.sh"
exit $rc
