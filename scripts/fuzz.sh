#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer with leak
# detection, UBSan) in build-fuzz and runs each one for a bounded time.
#   scripts/fuzz.sh          short pass: 20 s per target (FUZZ_SEGUNDOS=N: N s)
#   scripts/fuzz.sh --long   long pass: 600 s per target
# Each target starts from its seeds (fuzz/corpus/<target>/) copied into
# build-fuzz/corpus/<target>/, where the inputs it finds pile up from run to
# run; the committed seeds are never written. A crash, leak, UB report, hang
# or runaway memory stops that target, keeps the input in
# build-fuzz/crashes/<target>/ (libFuzzer's output in build-fuzz/logs/) and
# makes the script fail. The output ends with "fuzz: <target> execs=N" for
# each target and then the line
#   fuzz: execs=<total> crashes=<n>
#
# A long pass runs as sessions of at most SESION seconds, each a fresh process
# that starts from the corpus the previous one left. AddressSanitizer keeps
# every allocation's stack for good, and the stacks it takes inside Qt and
# libxml2 (built without frame pointers) are partly garbage, so they hardly
# ever repeat: one process's memory grows with its executions until the
# -rss_limit_mb check would mistake it for the code's own.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD_DIR:-$REPO/build-fuzz}
SEGUNDOS=${FUZZ_SEGUNDOS:-20}
SESION=${FUZZ_SESION:-120}
case "${1:-}" in
  "") ;;
  --long) SEGUNDOS=600 ;;
  *)
    echo "usage: $0 [--long]" >&2
    exit 2
    ;;
esac
OBJETIVOS=(FuzzRespuestas FuzzDescripcion FuzzClave FuzzPlantilla FuzzIni)

bash "$REPO/scripts/install-deps.sh"
# clang and its runtimes (libFuzzer and the sanitizers) are needed here only.
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  echo "fuzz.sh: installed ${missing[*]}" >&2
fi

cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DREDIXO_FUZZ=ON -DREDIXO_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$BUILD" --target redixo_fuzz -j "${FUZZ_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
if ! command -v llvm-symbolizer >/dev/null && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

total=0
fallidos=0
resumen=()
for t in "${OBJETIVOS[@]}"; do
  corpus=$BUILD/corpus/$t
  crashes=$BUILD/crashes/$t
  log=$BUILD/logs/$t.log
  mkdir -p "$corpus" "$crashes" "$BUILD/logs"
  for semilla in "$REPO/fuzz/corpus/$t"/*; do
    [ -e "$corpus/$(basename "$semilla")" ] || cp "$semilla" "$corpus/"
  done
  opciones=(-timeout=5 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/")
  [ -f "$REPO/fuzz/$t.dict" ] && opciones+=(-dict="$REPO/fuzz/$t.dict")
  echo "fuzz.sh: $t, $SEGUNDOS s" >&2
  : >"$log"
  rc=0
  execs=0
  restante=$SEGUNDOS
  while [ "$restante" -gt 0 ] && [ "$rc" -eq 0 ]; do
    tramo=$((restante < SESION ? restante : SESION))
    restante=$((restante - tramo))
    # libFuzzer bounds each input and the session; the outer limit only
    # catches a process that stops answering altogether.
    timeout --kill-after=30 $((tramo + 300)) "$BUILD/fuzz/$t" "${opciones[@]}" -max_total_time="$tramo" \
      "$corpus" >"$log.sesion" 2>&1 || rc=$?
    cat "$log.sesion" >>"$log"
    n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9][0-9]*\).*/\1/p' "$log.sesion" | tail -n 1)
    execs=$((execs + ${n:-0}))
  done
  rm -f "$log.sesion"
  total=$((total + execs))
  resumen+=("fuzz: $t execs=$execs")
  if [ "$rc" -ne 0 ]; then
    fallidos=$((fallidos + 1))
    echo "fuzz.sh: $t failed (exit $rc); input in $crashes/, output in $log" >&2
    grep -E 'ERROR:|SUMMARY:|runtime error:|Test unit written|^Fuzz[A-Za-z]*: ' "$log" | head -n 20 >&2 || true
  fi
done
printf '%s\n' "${resumen[@]}"
echo "fuzz: execs=$total crashes=$fallidos"
[ "$fallidos" -eq 0 ]
