#!/usr/bin/env bash
# Configures and builds the given presets (default: all four).
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(host win32 win64 win32-bench)
mkdir -p build
for preset in "${presets[@]}"; do
    echo "== build $preset"
    cmake --preset "$preset" > "build/configure-$preset.log" 2>&1 || {
        cat "build/configure-$preset.log"
        exit 1
    }
    cmake --build --preset "$preset" -j "$(nproc)"
done
