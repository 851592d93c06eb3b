#!/usr/bin/env bash
# A private Firebird 3 server for the tests and the demo: its own root folder,
# its own security database holding the module's user, its own lock folder and
# a loopback port of its own, so it never clashes with a system server.
#
#   scripts/firebird.sh start | stop | status | env
#
# REDIXO_FB_DIR  folder of the instance (default: <repo>/.fb)
# REDIXO_FB_PORT TCP port on 127.0.0.1 (default: 3051)
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
DIR=${REDIXO_FB_DIR:-$REPO/.fb}
PORT=${REDIXO_FB_PORT:-3051}
FBLIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FBLIB" ] || FBLIB=$(dirname "$(dpkg -L libfbclient2 | grep 'firebird.msg$' | head -n1)")
FBETC=/etc/firebird/3.0
SYSDBA_PASSWORD=masterkey
USER_NAME=KORVANTE
USER_PASSWORD=4KXWT7Qa

export FIREBIRD="$DIR/root" FIREBIRD_LOCK="$DIR/lock" FIREBIRD_TMP="$DIR/tmp"

running() { [ -f "$DIR/server.pid" ] && kill -0 "$(cat "$DIR/server.pid")" 2>/dev/null; }
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }

prepare() {
  mkdir -p "$DIR/root" "$DIR/lock" "$DIR/tmp" "$DIR/data"
  local r="$DIR/root"
  for f in plugins lib UDF firebird.msg; do ln -sfn "$FBLIB/$f" "$r/$f"; done
  for f in fbintl.conf plugins.conf fbtrace.conf; do ln -sfn "$FBETC/$f" "$r/$f"; done
  # The character sets (WIN1252 among them) are not found through a linked
  # folder: the intl module must sit in a real folder of the root.
  if [ ! -f "$r/intl/libfbintl.so" ]; then
    rm -rf "$r/intl"; mkdir -p "$r/intl"
    cp "$FBLIB/intl/libfbintl.so" "$r/intl/"
    cp "$FBETC/fbintl.conf" "$r/intl/fbintl.conf"
  fi
  cat > "$r/firebird.conf" <<CONF
RemoteServicePort = $PORT
RemoteBindAddress = 127.0.0.1
IpcName = redixo_fb_$PORT
ServerMode = Super
SecurityDatabase = $r/security3.fdb
DatabaseAccess = Full
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
CONF
  cat > "$r/databases.conf" <<CONF
security.db = $r/security3.fdb
$r/security3.fdb = $r/security3.fdb
{
  RemoteAccess = false
}
CONF
  if [ ! -f "$r/security3.fdb" ]; then
    # A fresh security database, then SYSDBA and the module's user in it.
    echo "create database '$r/security3.fdb'; exit;" | isql-fb -q -user SYSDBA >/dev/null
    isql-fb -q -user SYSDBA "$r/security3.fdb" -i /usr/share/firebird/3.0/security.sql >/dev/null
    isql-fb -q -user SYSDBA "$r/security3.fdb" >/dev/null <<SQL
create or alter user SYSDBA password '$SYSDBA_PASSWORD' using plugin Srp;
create or alter user $USER_NAME password '$USER_PASSWORD' using plugin Srp;
commit;
SQL
  fi
}

start() {
  if running && listening; then echo "firebird: already running on 127.0.0.1:$PORT"; return 0; fi
  if listening; then
    echo "firebird: port $PORT is taken by another program; choose another with REDIXO_FB_PORT" >&2
    return 1
  fi
  prepare
  # The server binary itself: there is no init system to ask.
  nohup /usr/sbin/firebird >"$DIR/server.log" 2>&1 &
  echo $! > "$DIR/server.pid"
  for _ in $(seq 1 100); do
    listening && { echo "firebird: running on 127.0.0.1:$PORT (pid $(cat "$DIR/server.pid"))"; return 0; }
    running || break
    sleep 0.1
  done
  echo "firebird: the server did not start; its log:" >&2
  cat "$DIR/server.log" "$DIR/root/firebird.log" 2>/dev/null >&2 || true
  return 1
}

stop() {
  if running; then
    kill "$(cat "$DIR/server.pid")" 2>/dev/null || true
    for _ in $(seq 1 50); do running || break; sleep 0.1; done
    running && kill -9 "$(cat "$DIR/server.pid")" 2>/dev/null || true
  fi
  rm -f "$DIR/server.pid"
  echo "firebird: stopped"
}

case "${1:-status}" in
  start) start ;;
  stop) stop ;;
  status) if running && listening; then echo "running on 127.0.0.1:$PORT"; else echo "stopped"; exit 1; fi ;;
  env) echo "export FIREBIRD='$FIREBIRD' FIREBIRD_LOCK='$FIREBIRD_LOCK' FIREBIRD_TMP='$FIREBIRD_TMP' REDIXO_FB_SERVER='localhost/$PORT' REDIXO_FB_SYSDBA_PASSWORD='$SYSDBA_PASSWORD'" ;;
  *) echo "usage: $0 start|stop|status|env" >&2; exit 2 ;;
esac
