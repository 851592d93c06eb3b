#include "Terminal.h"

#include "Escritura.h"
#include "TRDatos.h"
#include "common/ArchivoIni.h"

void CargarConfiguracionPuertos(TRDatos& datos) {
    const QString nombre = GetComputerName();
    qlonglong existe = 0;
    {
        CierreConsulta cierre(datos.Query_Lee);
        datos.Query_Lee.setSql(QStringList{QStringLiteral("select COUNT(COMPUTADORA) as EXISTE from PUERTOS"),
                                           QStringLiteral(" where COMPUTADORA = :compu")});
        datos.Query_Lee.setParametro(QStringLiteral("compu"), nombre);
        datos.Query_Lee.abrir();
        existe = datos.Query_Lee.entero(QStringLiteral("EXISTE"));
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
        Escritura escritura(datos.TGraba);
        datos.Query_Graba.ejecutar();
        escritura.confirmar();
    }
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
        ArchivoIni::leer(datos.archivoIni(), QStringLiteral("Functions"), QStringLiteral("AbreCajonRedIxo"),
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
