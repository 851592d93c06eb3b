#include "DatosComercio.h"

#include "Reporte.h"
#include "common/Errores.h"
#include "data/Consulta.h"
#include "data/TRDatos.h"
#include "data/Terminal.h"

void fijarDatosComercio(Reporte& r, TRDatos& datos, const Terminal& terminal) {
    QString empresa, cedula;
    // The host's own columns, outside what the module's CONFIG data set reads.
    try {
        CierreConsulta cierre(datos.Query_Lee);
        datos.Query_Lee.setSql(QStringLiteral("select first 1 NOMBRE_EMPRESA, CEDULA_JURIDICA from CONFIG"));
        datos.Query_Lee.abrir();
        empresa = datos.Query_Lee.texto(QStringLiteral("NOMBRE_EMPRESA")).trimmed();
        cedula = datos.Query_Lee.texto(QStringLiteral("CEDULA_JURIDICA")).trimmed();
    } catch (const ErrorBaseDatos& e) {
        // A host without those columns: the name the network knows the shop by.
        if (e.conexionPerdida()) throw;
    }
    if (empresa.isEmpty() && datos.TConfig.activo() && !datos.TConfig.vacio())
        empresa = datos.TConfig.texto(QStringLiteral("RED_IXO_NOMBRE_ENTIDAD")).trimmed();
    // The seller as the ledger names them, read now (the host may have renamed them).
    Terminal vendedor = terminal;
    if (!vendedor.UsuarioLogueado.isEmpty()) ObtenerVendedor(datos, vendedor);
    const QString nombre = vendedor.NombreVendedor.trimmed();
    const QString emisor = nombre.isEmpty() || nombre == terminal.UsuarioLogueado
                               ? terminal.UsuarioLogueado
                               : QStringLiteral("%1 (%2)").arg(nombre, terminal.UsuarioLogueado);
    r.setTexto(QStringLiteral("NombreEmpresa"), empresa);
    r.setTexto(QStringLiteral("CedulaJuridica"), cedula);
    r.setTexto(QStringLiteral("EmitidoPor"), emisor);
}
