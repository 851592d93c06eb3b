/*
 * Assembles and writes rows of the bill journal through the `TServicios` data set. Rows are built
 * as ordered column/value pairs (`ValoresFila`) from a payment's answer or from a stored receipt.
 * `agregarFilaServicio` appends a row and posts it. `BuscarUltimoPago` reopens the same data set
 * on one payment's rows, which replaces whatever select it held before.
 */
#include "DiarioServicios.h"

#include "Recibo.h"

#include "FormatosCobro.h"
#include "common/FormatoRegional.h"
#include "data/TRDatos.h"
#include "net/LectorRespuestas.h"

QStringList publicarFilaServicio(ConjuntoDatos& servicios, const ValoresFila& valores) {
    QStringList cortados;
    try {
        // Values are assigned in the order given; a later pair for the same column overwrites an
        // earlier one.
        for (const auto& [columna, valor] : valores)
            servicios.asignar(columna, valor);
        // Read before posting, while the row is still being added or edited.
        cortados = servicios.textosCortados();
        servicios.publicar();
    } catch (...) {
        // Still adding or editing means the post itself failed: the half-written row is discarded
        // and the error goes to the caller. Any other state means the row was already stored.
        if (servicios.estado() == ConjuntoDatos::Estado::Agregando ||
            servicios.estado() == ConjuntoDatos::Estado::Editando) {
            servicios.cancelar();
            throw;
        }
        // Stored: what failed is the refresh of the history's rows that
        // follows every post (a row it cannot show, say). That is the
        // history's to report when it shows them; the operation goes on.
    }
    return cortados;
}

QStringList agregarFilaServicio(TRDatos& datos, const ValoresFila& valores) {
    // Puts the data set into appending; `publicarFilaServicio` expects that state.
    datos.TServicios.agregar();
    return publicarFilaServicio(datos.TServicios, valores);
}

ValoresFila copiaDeFila(const Recibo& fila, std::initializer_list<const char*> columnas) {
    ValoresFila v;
    // Pairs keep the order of the column names given.
    v.reserve(columnas.size());
    for (const char* c : columnas) {
        const QString columna = QLatin1StringView(c);
        v.emplace_back(columna, fila.valor(columna));
    }
    return v;
}

void BuscarUltimoPago(TRDatos& datos, const QString& servicio, const QString& llaveP, const QString& refer) {
    ConjuntoDatos& s = datos.TServicios;
    // Closed first so the new select and its parameters take effect when it is opened again.
    s.cerrar();
    s.setSelect(QStringLiteral("select * from SERVICIOS_REDIXO where (COD_SERVICIO = :servicio) and "
                               "(LLAVE_PAGO = :llaveP) and (REFERENCIA = :refer)"));
    s.setParametro(QStringLiteral("servicio"), servicio);
    s.setParametro(QStringLiteral("llaveP"), llaveP);
    s.setParametro(QStringLiteral("refer"), refer);
    // Runs the query; the data set is left on the first matching row.
    s.abrir();
}

void agregarItemsDelPago(ValoresFila& valores, const LectorRespuestas& respuestas, bool electricidad) {
    // Pairs a journal column with the item name read from the answer; the names are spelled per
    // service, e.g. NUMERO_RECIBO reads "numerorecibo" for telephony but "NumeroRecibo" for
    // electricity.
    struct Item {
        const char* columna;
        const char* item;
    };
    static constexpr Item kTelefonia[] = {
        {"NUMERO_RECIBO", "numerorecibo"},
        {"IMPUESTO", "impuesto"},
        {"NUMERO_RED", "numerored"},
        {"CEDULA", "cedula"},
        {"CAJA", "caja"},
        {"TARIFA_BASICA", "tarifabasica"},
        {"EXCEDENTE", "excedente"},
        {"INTERNACIONAL", "internacional"},
        {"INTERURBANO", "interurbano"},
        {"CARGOS_FIJOS", "cargosfijos"},
        {"NUEVE_ONCE", "nueveonce"},
        {"OTROS_CARGOS", "otroscargos"},
        {"CELULAR_PLENO", "celularpleno"},
        {"CELULAR_REDUCIDO", "celularreducido"},
        {"MONTO_CREDITO", "montocredito"},
        {"MONTO_RETENCION_RENTA", "MontoRetencionRenta"},
        {"FECHA_LECTURA", "fechalectura"},
        {"IMPULSOS", "impulsos"},
        {"LECTURA_ACTUAL", "lecturaactual"},
        {"LECTURA_ANTERIOR", "lecturaanterior"},
        {"CONFIRMACION", "confirmacion"},
    };
    static constexpr Item kElectricidad[] = {
        {"NUMERO_RECIBO", "NumeroRecibo"},
        {"IMPUESTO", "impuesto"},
        {"LECTURA_ACTUAL", "lecturaActual"},
        {"LECTURA_ANTERIOR", "lecturaAnterior"},
        {"CONFIRMACION", "confirmacion"},
        {"TRAMITE", "tramite"},
        {"VALOR_SERVICIO", "valorServicio"},
        {"NISE", "nise"},
        {"LOCALIZADOR", "localizador"},
        {"CLIENTE_REDIXO", "cliente"},
        {"FACTURA", "factura"},
        {"CONSUMO", "consumo"},
        {"MEDIDOR", "medidor"},
        {"MONTO_FACTURADO", "montofacturado"},
        {"IMPUESTO_BOMBEROS", "impuestoBomberos"},
    };
    // Generic so it takes both tables, whose lengths differ.
    const auto agregar = [&](const auto& tabla) {
        for (const Item& i : tabla)
            valores.emplace_back(QLatin1StringView(i.columna),
                                 respuestas.valorNodoChild(QLatin1StringView(i.item)));
    };
    // Telephony appends only its table, with no date conversion.
    if (!electricidad) {
        agregar(kTelefonia);
        return;
    }
    agregar(kElectricidad);
    // The service's dates come as YYYYMMDD and are kept as DD/MM/YYYY.
    valores.emplace_back(QStringLiteral("FECHA_DESDE"),
                         RetornaFechaVenceCS(respuestas.valorNodoChild(QStringLiteral("fechaDesde"))));
    // Converted the same way as FECHA_DESDE.
    valores.emplace_back(QStringLiteral("FECHA_HASTA"),
                         RetornaFechaVenceCS(respuestas.valorNodoChild(QStringLiteral("fechaHasta"))));
}

void agregarReciboDelPago(ValoresFila& valores, const LectorRespuestas& respuestas, bool electricidad,
                          const QString& llave) {
    const auto item = [&](const char* n) { return respuestas.valorNodoChild(QLatin1StringView(n)); };
    // Electricity converts its period and due date; telephony stores them as received and adds
    // NUMERO from the network's key and MES_COBRO from the same period item.
    if (electricidad) {
        valores.emplace_back(QStringLiteral("PERIODO"), RetornaFechaPeriodoCS(item("periodo")));
        valores.emplace_back(QStringLiteral("FECHA_VENCIMIENTO"),
                             RetornaFechaVenceCS(item("fechaVencimiento")));
    } else {
        valores.emplace_back(QStringLiteral("NUMERO"), llave);
        valores.emplace_back(QStringLiteral("PERIODO"), item("periodo"));
        valores.emplace_back(QStringLiteral("FECHA_VENCIMIENTO"), item("fechavencimiento"));
        // The month the bill is for, as the period item gives it.
        valores.emplace_back(QStringLiteral("MES_COBRO"), item("periodo"));
    }
    // The bill's own columns come first, then the per-service items.
    agregarItemsDelPago(valores, respuestas, electricidad);
}

ValoresFila filaDeReversion(const Recibo& pago, bool electricidad, const QDate& hoy) {
    // Columns both services share, copied as stored in the payment's row.
    ValoresFila fila =
        copiaDeFila(pago, {"TIPO_LLAVE", "LLAVE", "LLAVE_PAGO", "REFERENCIA", "NOMBRE", "MONEDA", "MONTO",
                           "PERIODO", "FECHA_VENCIMIENTO", "NUMERO_RECIBO", "IMPUESTO", "COMISION",
                           "LECTURA_ACTUAL", "LECTURA_ANTERIOR", "CONFIRMACION"});
    // Electricity copies FECHA_TRANSACCION from the payment; telephony gets it from `hoy` below
    // instead.
    const ValoresFila propias =
        electricidad
            ? copiaDeFila(pago, {"TRAMITE", "VALOR_SERVICIO", "NISE", "LOCALIZADOR", "CLIENTE_REDIXO",
                                 "FACTURA", "CONSUMO", "FECHA_DESDE", "FECHA_HASTA", "MEDIDOR",
                                 "MONTO_FACTURADO", "IMPUESTO_BOMBEROS", "FECHA_TRANSACCION"})
            : copiaDeFila(pago, {"NUMERO", "MES_COBRO", "CAJA", "TARIFA_BASICA", "EXCEDENTE", "INTERNACIONAL",
                                 "INTERURBANO", "CARGOS_FIJOS", "NUEVE_ONCE", "OTROS_CARGOS", "CELULAR_PLENO",
                                 "CELULAR_REDUCIDO", "MONTO_CREDITO", "MONTO_RETENCION_RENTA",
                                 "FECHA_LECTURA", "IMPULSOS"});
    fila.insert(fila.end(), propias.begin(), propias.end());
    if (!electricidad) {
        // FECHA_REVERSION is text in the terminal's regional date format, while FECHA_TRANSACCION
        // keeps the `QDate` itself.
        fila.emplace_back(QStringLiteral("FECHA_REVERSION"), FormatoRegional::actual().fecha(hoy));
        fila.emplace_back(QStringLiteral("FECHA_TRANSACCION"), hoy);
    }
    // Always the last pair, for both services.
    fila.emplace_back(QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Reversion"));
    return fila;
}
