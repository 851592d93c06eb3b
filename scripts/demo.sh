#!/usr/bin/env bash
# Runs the module the way a shop would see it: the private Firebird server with
# the demo shop's database, the network simulator playing Red Ixó, and the
# cashier window started as the point-of-sale host starts it.
#   scripts/demo.sh [USER]      (default user: ana)
# REDIXO_DEMO_FACTURA=1 makes the shop print top-ups as the graphical invoice.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$REPO/build}
DEMO=$REPO/.demo
SIM_PORT=${REDIXO_SIM_PORT:-8090}
USER_NAME=${1:-ana}
EMITE_TICKET=S
[ -n "${REDIXO_DEMO_FACTURA:-}" ] && EMITE_TICKET=N

bash "$REPO/scripts/install-deps.sh"
bash "$REPO/scripts/build.sh" "$BUILD"
bash "$REPO/scripts/firebird.sh" start
mkdir -p "$DEMO"
if [ ! -f "$DEMO/host.fdb" ]; then
  bash "$REPO/db/create-db.sh" "$DEMO/host.fdb" --demo
fi
eval "$(bash "$REPO/scripts/firebird.sh" env)"
isql-fb -q -ch UTF8 -user SYSDBA -password "$REDIXO_FB_SYSDBA_PASSWORD" "$REDIXO_FB_SERVER:$DEMO/host.fdb" <<SQL
update CONFIG set RED_IXO_URL_CONEXION = 'http://127.0.0.1:$SIM_PORT/recargas?wsdl',
                  RED_IXO_URL_CONEXION2 = 'http://127.0.0.1:$SIM_PORT/servicios?wsdl',
                  EMITE_TICKET = '$EMITE_TICKET';
commit;
SQL

# The network simulator, unless one already answers on the port.
if ! (exec 3<>"/dev/tcp/127.0.0.1/$SIM_PORT") 2>/dev/null; then
  "$BUILD/sim/redixo-netsim" --port "$SIM_PORT" --data "$REPO/sim/data/demo.json" --log "$DEMO/netsim.log" \
    >"$DEMO/netsim.out" 2>&1 &
  echo $! > "$DEMO/netsim.pid"
  for _ in $(seq 1 50); do grep -q '^listening' "$DEMO/netsim.out" 2>/dev/null && break; sleep 0.1; done
fi

# datos.ini beside the executable, as the host leaves it.
EXE_DIR=$(dirname "$BUILD/src/gui/redixo")
if [ ! -f "$EXE_DIR/datos.ini" ] || ! grep -q "$DEMO/host.fdb" "$EXE_DIR/datos.ini"; then
  printf '[BaseDatos]\r\nServidor=localhost/%s\r\nUbicacion=%s\r\n\r\n[Functions]\r\nAbreCajonRedIxo=N\r\n' \
    "${REDIXO_FB_PORT:-3051}" "$DEMO/host.fdb" > "$EXE_DIR/datos.ini"
fi

# The report templates, read from the folder each time a document is made.
export PathReportes="${PathReportes:-$REPO/reports/}"

cd "$DEMO"   # tickets go to TICKET.TXT here
echo "Red Ixó demo: user '$USER_NAME'; tickets in $DEMO/TICKET.TXT; network log in $DEMO/netsim.log"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/gui/redixo" "$USER_NAME" PVTRAMELOK
fi
exec "$BUILD/src/gui/redixo" "$USER_NAME" PVTRAMELOK
