#!/usr/bin/env bash
# Configures and builds the module, its tools, the simulator and the tests.
#   scripts/build.sh [BUILD_DIR]        (default: build)
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$REPO/build}
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
