#!/usr/bin/env bash
# Runs the reader against the bundled demo content server: on the current X display when there is
# one, else on Xvfb with screenshots in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
scripts/build-deps.sh
scripts/build.sh win64
export MT_USER_DISPLAY=${DISPLAY:-}
export MT_RUN_DIR=${MT_RUN_DIR:-$PWD/build/demo-run}
export MT_DISPLAY=${MT_DEMO_XVFB_DISPLAY:-:96}
tests/e2e/bench-up.sh
trap 'tests/e2e/bench-down.sh >/dev/null || true' EXIT
python3 tests/e2e/run_demo.py
