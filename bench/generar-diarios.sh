#!/usr/bin/env bash
# A shop's database years old: the demo shop with FILAS top-ups and FILAS bill
# operations in its journals, POR_DIA of each a day, the last day 12/12/2026.
# Rows are made by the server itself (one execute block per journal), so a
# million of each takes well under a minute or two.
#
#   bench/generar-diarios.sh PATH [FILAS] [POR_DIA]      (needs the private server)
#
# The host's TRANSACCIONES_RED_IXO key is a SMALLINT (32,767 rows at most); a
# database this size needs it wider, and the module reads it as any integer.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
path=$1
filas=${2:-1000000}
porDia=${3:-1000}
eval "$("$HERE/../scripts/firebird.sh" env)"
bash "$HERE/../db/create-db.sh" "$path" --demo
dias=$(( (filas + porDia - 1) / porDia ))
isql-fb -q -bail -ch UTF8 -user SYSDBA -password "$REDIXO_FB_SYSDBA_PASSWORD" "$REDIXO_FB_SERVER:$path" <<SQL
alter table TRANSACCIONES_RED_IXO drop constraint PK_TRANSACCIONES_RED_IXO;
commit;
alter table TRANSACCIONES_RED_IXO alter ID_TRANSACCION type integer;
commit;
alter table TRANSACCIONES_RED_IXO add constraint PK_TRANSACCIONES_RED_IXO primary key (ID_TRANSACCION);
commit;
set term ^;
execute block as
  declare i integer = 0;
  declare dia date;
  declare estado integer;
begin
  while (i < $filas) do begin
    dia = dateadd(-($dias - 1) + i / $porDia day to date '2026-12-12');
    estado = iif(mod(i, 20) = 0, 5, 2);
    insert into TRANSACCIONES_RED_IXO (TIPO_TRANSACCION, COD_SERVICIO, TELEFONO, MONTO, COD_VENDEDOR,
        COMPROBANTE, FECHA, TRANSPROVEEDOR, RECIBO, SERIE, COMISION, SALDO, ERROR_CODIGO,
        ERROR_DESCRIPCION, RECARGA_ESTADO, RECARGA_DETALLE, USUARIO_LOGUEADO)
      values ('Recarga', 1 + mod(:i, 3), 88000000 + mod(:i, 999999), 500 + mod(:i, 40) * 100, '1',
        :i + 1, dateadd(28800 + mod(:i, $porDia) * 40 second to cast(:dia as timestamp)),
        'TP' || :i, :i + 1, 'A-' || mod(:i, 97), 15.50, 250000.00, 0,
        iif(:estado = 2, 'Transacción exitosa', 'Número no válido'), :estado,
        iif(:estado = 2, 'Recarga aplicada', 'Recarga rechazada'), 'ana');
    i = i + 1;
  end
end^
execute block as
  declare i integer = 0;
  declare dia date;
begin
  while (i < $filas) do begin
    dia = dateadd(-($dias - 1) + i / $porDia day to date '2026-12-12');
    insert into SERVICIOS_REDIXO (COD_SERVICIO, CONSECUTIVO_TRANSACCION, TIPO_LLAVE, LLAVE, COD_ERROR,
        ERROR_DESCRIPCION, LLAVE_PAGO, NUMERO, MONEDA, MONTO, PERIODO, FECHA_VENCIMIENTO, NOMBRE,
        REFERENCIA, FECHA_TRANSACCION, COMISION, TIPO_TRANSACCION)
      values (iif(mod(:i, 2) = 0, '25', '27'), :i + 1, '7', 22000000 + mod(:i, 99999), '00',
        'Transacción exitosa', 'LP' || :i, 22000000 + mod(:i, 99999), 'CRC', '15250.00', '11/2026',
        '20/12/2026', 'Cliente número ' || :i, 'R' || :i, :dia, '150.00',
        iif(mod(:i, 3) = 0, 'CnsltPago', 'Pago'));
    i = i + 1;
  end
end^
set term ;^
set generator GEN_SERVICIOS_REDIXO_ID to $filas;
set generator CONSECUTIVO_RECARGAS to $filas;
commit;
SQL
