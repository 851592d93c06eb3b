#!/usr/bin/env bash
# The reliability suite on a fresh Debian 12 machine, as the test command does
# it: installs what is missing, builds, starts the private Firebird server,
# then runs
#   - the fault matrix (every money operation against every fault),
#   - the till killed at every step of a top-up, a payment and a reversal,
#   - several tills at once (8 processes x 100 operations),
#   - the database going away mid-operation,
#   - the fuzz targets (a short pass; --long for the long one),
#   - a search of every output of the run for the plain network password.
# The last line is machine-readable:
#   reliability: faults=N concurrent_ops=N fuzz_execs=N violations=N crashes=N
#
#   scripts/reliability.sh [--long]
set -uo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$REPO/build}
LARGO=""
[ "${1:-}" = "--long" ] && LARGO="--long"

set -e
bash "$REPO/scripts/install-deps.sh"
bash "$REPO/scripts/build.sh" "$BUILD"
bash "$REPO/scripts/firebird.sh" start
set +e

SALIDA=$(mktemp -d)
trap 'rm -rf "$SALIDA"' EXIT
RESUMEN="$SALIDA/resumen.txt"
: >"$RESUMEN"
export QT_QPA_PLATFORM=offscreen
export REDIXO_RESUMEN_FIABILIDAD="$RESUMEN"
export REDIXO_CARGA_CAJAS=${REDIXO_CARGA_CAJAS:-8}
export REDIXO_CARGA_OPERACIONES=${REDIXO_CARGA_OPERACIONES:-100}
# Crash records of the run land here, to be searched with the rest.
export XDG_STATE_HOME="$SALIDA/estado"

ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 900 \
  -R 'MatrizFallos|ProcesoMuerto|VariasCajas|BaseCaida|Simulador' | tee "$SALIDA/ctest.txt"
fallidos=$(grep -cE '\*\*\*(Failed|Exception|Timeout)|Failed  ' "$SALIDA/ctest.txt" || true)

bash "$REPO/scripts/fuzz.sh" $LARGO | tee "$SALIDA/fuzz.txt"
estado_fuzz=${PIPESTATUS[0]}
fuzz_linea=$(grep -E '^fuzz: execs=' "$SALIDA/fuzz.txt" | tail -n 1)
fuzz_execs=$(sed -nE 's/.*execs=([0-9]+).*/\1/p' <<<"$fuzz_linea")
fuzz_caidas=$(sed -nE 's/.*crashes=([0-9]+).*/\1/p' <<<"$fuzz_linea")
fuzz_execs=${fuzz_execs:-0}
fuzz_caidas=${fuzz_caidas:-0}
if [ "$estado_fuzz" -ne 0 ] && [ "$fuzz_caidas" -eq 0 ]; then fuzz_caidas=1; fi

# The demo and test networks' plain password, in UTF-8 and in Windows-1252:
# no log, message, crash record or journal dump of the run may hold it.
secretos=0
for clave in 'Ixó-2014' "$(printf 'Ix\xf3-2014')"; do
  n=$(grep -rlaF -- "$clave" "$BUILD/Testing" "$SALIDA" 2>/dev/null | grep -v "$SALIDA/fuzz.txt" | wc -l)
  secretos=$((secretos + n))
done
[ "$secretos" -gt 0 ] && echo "reliability: the plain password appears in $secretos output file(s)"

suma() { awk -v c="$1" '$1 ~ c { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == "'"$2"'") s += kv[2] } } END { print s + 0 }' "$RESUMEN"; }
fallas=$(( $(suma 'matriz|muerto' fallas) ))
concurrentes=$(suma concurrentes operaciones)
violaciones=$(( $(suma '.' violaciones) + fallidos + secretos ))
comprobaciones=$(suma '.' comprobaciones)

echo "reliability: $fallas faults injected, $comprobaciones invariants checked, $concurrentes operations" \
  "run concurrently, $fuzz_execs fuzz executions, $fallidos failed tests, $secretos secret leaks"
echo "reliability: faults=$fallas concurrent_ops=$concurrentes fuzz_execs=$fuzz_execs violations=$violaciones crashes=$fuzz_caidas"
[ "$violaciones" -eq 0 ] && [ "$fuzz_caidas" -eq 0 ]
