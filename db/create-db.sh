#!/usr/bin/env bash
# Creates a host database on the private server: schema, and the demo shop when
# asked.   db/create-db.sh PATH [--demo]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
eval "$("$HERE/../scripts/firebird.sh" env)"
path=$1
rm -f "$path"
isql-fb -q -user SYSDBA -password "$REDIXO_FB_SYSDBA_PASSWORD" <<SQL
create database '$REDIXO_FB_SERVER:$path' default character set WIN1252;
exit;
SQL
isql-fb -q -bail -ch UTF8 -user SYSDBA -password "$REDIXO_FB_SYSDBA_PASSWORD" "$REDIXO_FB_SERVER:$path" -i "$HERE/schema.sql"
if [ "${2:-}" = "--demo" ]; then
  isql-fb -q -bail -ch UTF8 -user SYSDBA -password "$REDIXO_FB_SYSDBA_PASSWORD" "$REDIXO_FB_SERVER:$path" -i "$HERE/demo-seed.sql"
fi
