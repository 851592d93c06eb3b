// Network answers, as the clients meet them: the capture that turns the raw
// answer into the answer trees, the name lookups the workflows make on both
// trees, the conversions the looked-up texts go through (codes, amounts,
// periods and dates), and the SOAP decoding the clients give the same bytes.
#include "billpay/FormatosCobro.h"
#include "common/Dinero.h"
#include "common/Errores.h"
#include "net/LectorRespuestas.h"
#include "net/RespuestaSoap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Element names the workflows read with valornodo.
const char* const kElementos[] = {
    "SOAP-ENV:Body", "ErrorCodigo", "ErrorDes",   "ErrorDesc", "Nombre",     "Monto",
    "Moneda",        "Comision",    "Referencia", "LlavePago", "Numero",     "Saldo",
    "RecargaEstado", "Recibo",      "Documento",  "Estado",    "FechaPago",  "Descripción",
};
// Item names read with valorNodoChild (the text two labels after the name).
const char* const kItems[] = {
    "periodo",   "fechaVencimiento", "fechavencimiento", "factura", "tramite", "MesCobro",
    "numerored", "cedula",           "fechaDesde",       "fechaHasta", "nise", "valorServicio",
};
// Output names the clients decode from the answer element.
const char* const kSalidas[] = {"Servicio", "TipoLlave", "Llave",       "ErrorCodigo", "ErrorDes",
                                "Monto",    "Referencia", "ErrorDesc", "Result",      "infoServicios"};

// What the trees hold before the input arrives: an answer that cannot be read
// must leave them as they were.
const QByteArray kAnterior =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
    "<Pong><Result>Pong</Result></Pong></SOAP-ENV:Body></SOAP-ENV:Envelope>";

[[noreturn]] void fallo(const char* que) {
    std::fprintf(stderr, "FuzzRespuestas: %s\n", que);
    std::abort();
}

// An unreadable answer is an ErrorRed of kind Respuesta that says the request got there.
void revisarError(const ErrorRed& e) {
    if (e.tipo() != ErrorRed::Tipo::Respuesta || !e.puedeHaberLlegado())
        fallo("an unreadable answer must be ErrorRed(Respuesta, PudoLlegar)");
}

// Depth never jumps by more than one from a node to the next, and only the
// document element sits at depth 0.
void revisarArbol(const ArbolRespuesta& a) {
    if (a.vacio() || a.nodos().front().nivel != 0) fallo("a captured tree starts with its document element");
    for (int i = 1; i < a.cantidad(); ++i) {
        const int nivel = a.nodos()[std::size_t(i)].nivel;
        if (nivel < 1 || nivel > a.nodos()[std::size_t(i) - 1].nivel + 1) fallo("tree depth out of order");
    }
}

// Reading an amount back from its own text gives the same amount.
void revisarMonto(const QString& texto) {
    const std::optional<Dinero> d = Dinero::leer(texto);
    if (!d) return;
    if (Dinero::leer(d->textoPlano()) != d) fallo("Dinero::leer(textoPlano()) changed the amount");
    if (Dinero::leer(d->formatear()) != d->redondeadoACentimos())
        fallo("Dinero::leer(formatear()) is not the amount in hundredths");
    (void)montoPanel(texto);
}

void convertir(const LectorRespuestas& l) {
    for (const char* n : {"ErrorCodigo", "Servicio", "RecargaEstado"}) {
        try {
            (void)procedimientoExitoso(l.valornodo(QString::fromUtf8(n)));
        } catch (const ErrorConversion&) {
        }
    }
    for (const char* n : {"Monto", "Comision", "Saldo"})
        revisarMonto(l.valornodo(QString::fromUtf8(n)));
    for (const char* n : {"periodo", "fechaVencimiento", "fechaDesde"}) {
        const QString t = l.valorNodoChild(QString::fromUtf8(n));
        (void)RetornaFechaPeriodoCS(t);
        (void)RetornaFechaVenceCS(t);
    }
}

void buscar(const LectorRespuestas& l) {
    for (const char* n : kElementos)
        (void)l.valornodo(QString::fromUtf8(n));
    for (const char* n : kItems)
        (void)l.valorNodoChild(QString::fromUtf8(n));
    convertir(l);
}

// Both trees: top-ups with the mark down, bills with it up.
void capturar(LectorRespuestas& l, QByteArrayView respuesta) {
    const LectorRespuestas& lector = l;
    const QString antes = lector.arbolActual().volcado();
    try {
        l.HTTPRIO1_RecargasAfterExecute(QStringLiteral("Fuzz"), respuesta);
    } catch (const ErrorRed& e) {
        revisarError(e);
        if (lector.arbolActual().volcado() != antes) fallo("a failed capture changed the tree");
        return;
    }
    revisarArbol(lector.arbolActual());
    buscar(l);
}

void decodificar(QByteArrayView respuesta) {
    try {
        const RespuestaSoap r = RespuestaSoap::leer(QStringLiteral("Fuzz"), respuesta);
        const xmlNode* e = r.elemento();
        for (const char* n : kSalidas) {
            (void)RespuestaSoap::texto(e, n);
            if (const xmlNode* h = RespuestaSoap::hijo(e, n))
                for (const char* m : kSalidas)
                    (void)RespuestaSoap::texto(h, m);
        }
    } catch (const ErrorRed& e) {
        if (e.tipo() != ErrorRed::Tipo::Fallo) revisarError(e);
        if (!e.puedeHaberLlegado()) fallo("a SOAP fault must say the request got there");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    const QByteArrayView respuesta(datos, qsizetype(tam));
    LectorRespuestas l;
    l.HTTPRIO1_RecargasAfterExecute(QStringLiteral("Ping"), kAnterior);
    capturar(l, respuesta);
    {
        LectorRespuestas::MarcaOperacion marca(l);
        l.HTTPRIO1_RecargasAfterExecute(QStringLiteral("Ping"), kAnterior);
        capturar(l, respuesta);
    }
    decodificar(respuesta);
    return 0;
}
