#!/usr/bin/env bash
# Sets up a fresh machine, builds the three targets (host, win32, win64) and runs every test:
# unit tests, the fuzz run, the checks of the Windows programs and the Wine bench's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-packages.sh
scripts/build-deps.sh
scripts/build.sh

tests/e2e/bench-up.sh
trap 'tests/e2e/bench-down.sh || true' EXIT
ctest --test-dir "$root/build/host" --output-on-failure -j "$(nproc)" --timeout 600
