#include "Terminal.h"

#include "Escritura.h"
#include "TRDatos.h"
#include "common/Lugares.h"
#include "common/Errores.h"

#include <QThread>

namespace {
// Two tills of a new computer starting at the same moment must not both add
// its row: the check and the insert run in one write transaction that holds
// the CONFIG row locked, so the second waits for the first's commit and then
// sees its row. The lock is not waited on by the server (the write
// transaction does not wait); it is asked again for a few seconds. A CONFIG
// that stays locked longer (the host editing it) does not keep the module
// from starting: the check and insert then run unguarded, as they always did.
void bloquearAltaDeTerminal(TRDatos& datos) {
    for (int intento = 0; intento < 100; ++intento) {
        try {
            CierreConsulta cierre(datos.Query_Graba);
            datos.Query_Graba.setSql(QStringLiteral("select ID from CONFIG with lock"));
            datos.Query_Graba.abrir();
            while (!datos.Query_Graba.fin())
                datos.Query_Graba.siguiente();
            return;
        } catch (const ErrorBaseDatos& e) {
            if (!e.conflictoBloqueo()) throw;
        }
        QThread::msleep(50);
    }
}
} // namespace

void CargarConfiguracionPuertos(TRDatos& datos) {
    const QString nombre = GetComputerName();
    Escritura escritura(datos.TGraba);
    bloquearAltaDeTerminal(datos);
    qlonglong existe = 0;
    {
        CierreConsulta cierre(datos.Query_Graba);
        datos.Query_Graba.setSql(
            QStringList{QStringLiteral("select COUNT(COMPUTADORA) as EXISTE from PUERTOS"),
                        QStringLiteral(" where COMPUTADORA = :compu")});
        datos.Query_Graba.setParametro(QStringLiteral("compu"), nombre);
        datos.Query_Graba.abrir();
        existe = datos.Query_Graba.entero(QStringLiteral("EXISTE"));
    }
    if (existe < 1) {
        datos.Query_Graba.setSql(QStringList{
            QStringLiteral("insert into PUERTOS(TICKET, RECIBO, ORDENAR, BUSCAR, COMPUTADORA, NRO_CAJA)"),
            QStringLiteral("values(:vTICKET, :vRECIBO, :vORDENAR, :vBUSCAR, :vCOMPUTADORA, :vNRO_CAJA)")});
        datos.Query_Graba.setParametro(QStringLiteral("vTICKET"), QStringLiteral("TICKET.TXT"));
        datos.Query_Graba.setParametro(QStringLiteral("vRECIBO"), QStringLiteral("TICKET.TXT"));
        datos.Query_Graba.setParametro(QStringLiteral("vORDENAR"), 0);
        datos.Query_Graba.setParametro(QStringLiteral("vBUSCAR"), 0);
        datos.Query_Graba.setParametro(QStringLiteral("vCOMPUTADORA"), nombre);
        datos.Query_Graba.setParametro(QStringLiteral("vNRO_CAJA"), 1);
        datos.Query_Graba.ejecutar();
    }
    escritura.confirmar();
    datos.TPuertos.cerrar();
    datos.TPuertos.setSelect(
        QStringList{QStringLiteral("select ID, TICKET, RECIBO, ORDENAR, BUSCAR, COMPUTADORA, NRO_CAJA"),
                    QStringLiteral(" from PUERTOS where COMPUTADORA = :compu")});
    datos.TPuertos.setParametro(QStringLiteral("compu"), nombre);
    datos.TPuertos.abrir();
}

void cargarVariables(TRDatos& datos, Terminal& terminal) {
    terminal.PuertoTicket = datos.TPuertos.texto(QStringLiteral("TICKET"));
    terminal.EmiteTicket = datos.TConfig.texto(QStringLiteral("EMITE_TICKET")) != QLatin1String("N");
    terminal.abreCajon =
        Lugares::leerPreferencia(datos.archivoIni(), QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
                                 QStringLiteral("N")) == QLatin1String("S");
}

void ObtenerVendedor(TRDatos& datos, Terminal& terminal) {
    CierreConsulta cierre(datos.Query_Lee);
    datos.Query_Lee.setSql(QStringList{QStringLiteral("select NOMBRE, FK_VENDEDOR from USUARIOS"),
                                       QStringLiteral(" where NOMREAL = :usuario_logueado")});
    datos.Query_Lee.setParametro(QStringLiteral("usuario_logueado"), terminal.UsuarioLogueado);
    datos.Query_Lee.abrir();
    terminal.NombreVendedor = datos.Query_Lee.texto(QStringLiteral("NOMBRE"));
    terminal.CodVendedor = int(datos.Query_Lee.entero(QStringLiteral("FK_VENDEDOR")));
}

void guardarAbreCajon(const QString& archivoIni, Terminal& terminal, bool abrir) {
    terminal.abreCajon = abrir;
    Lugares::escribirPreferencia(archivoIni, QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
                                 abrir ? QStringLiteral("S") : QStringLiteral("N"));
}
