#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing,
# builds, starts the private Firebird server and runs every test with CTest.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$REPO/build}
bash "$REPO/scripts/install-deps.sh"
bash "$REPO/scripts/build.sh" "$BUILD"
bash "$REPO/scripts/firebird.sh" start
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600
