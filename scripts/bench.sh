#!/usr/bin/env bash
# The performance table on a fresh Debian 12 machine: installs what is missing,
# builds the benchmarks in Release (its own build folder), starts the private
# Firebird server, makes the big journals once, times every case against its
# floor, prints the table and writes bench/results.csv.
#
#   scripts/bench.sh [--quick]     --quick: fewer repetitions, smaller data
#
# BENCH_BUILD_DIR  build folder (default: <repo>/build-bench); the generated
#                  databases are kept in its datos/ folder for later runs.
# REDIXO_FB_PORT   the private server's port, as for scripts/firebird.sh.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BENCH_BUILD_DIR:-$REPO/build-bench}
QUICK=0
[ "${1:-}" = "--quick" ] && QUICK=1

bash "$REPO/scripts/install-deps.sh"
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DREDIXO_BENCH=ON >/dev/null
# Other work shares the machine: build gently.
nice cmake --build "$BUILD" -j "${BENCH_JOBS:-2}" --target bench_casos
bash "$REPO/scripts/firebird.sh" start

rows=1000000
args=()
if [ "$QUICK" = 1 ]; then rows=100000; args+=(--rapido); fi
db="$BUILD/datos/diarios-$rows.fdb"
if [ ! -f "$db" ]; then
  mkdir -p "$BUILD/datos"
  echo "bench: making $rows top-ups and $rows bill operations (once)..."
  bash "$REPO/bench/generar-diarios.sh" "$db.tmp" "$rows" >/dev/null
  mv "$db.tmp" "$db"
fi

echo "bench: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/bench_casos" "${args[@]}" --diarios "$db" --csv "$REPO/bench/results.csv"
echo "bench: table written to bench/results.csv"
