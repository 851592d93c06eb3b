#include "CajaDiaria.h"

#include "TRDatos.h"
#include "Terminal.h"
#include "common/Cajero.h"
#include "common/Errores.h"

namespace {
constexpr int kLargoComprobante = 12; // CAJA_DIARIA.COMPROBANTE

// What goes into, and is searched in, COMPROBANTE. A reference longer than the
// column cannot be stored whole; its last twelve characters are kept there and
// the whole reference goes at the end of the concept text, which is what proves
// an entry found by those twelve is this payment's and not another's that ends
// alike.
QString ComprobanteCaja(const QString& referencia) {
    return ReferenciaCaja(referencia).right(kLargoComprobante);
}

const QString kMarcaReferencia = QStringLiteral(" Referencia: ");

// The reference a payment's concept ends with (the reversal's too); empty when
// the concept has none.
QString referenciaDelConcepto(const QString& concepto) {
    const qsizetype i = concepto.lastIndexOf(kMarcaReferencia);
    return i < 0 ? QString() : concepto.mid(i + kMarcaReferencia.size()).trimmed();
}

QString conceptoPago(int codServicio, const QString& llave, const QString& referencia) {
    const QString cola = llave + QStringLiteral(",") + kMarcaReferencia + ReferenciaCaja(referencia);
    if (codServicio == 25) return QStringLiteral("Servicio Publico Red Ixo, Telefonia: ") + cola;
    if (codServicio == 27) return QStringLiteral("Servicio Publico Red Ixo, Electricidad: ") + cola;
    return {};
}

// Makes this payment's entry TCaja_Diaria's current row; false when there is
// no entry that is provably this payment's. The entry is found by COMPROBANTE
// and proved by the reference its concept ends with: "123" and
// "000000000123" share a COMPROBANTE, and a reference longer than the column
// shares its last twelve characters with others. An entry without a reference
// in its concept (a service the module writes no concept for) is taken on its
// COMPROBANTE alone when the reference fits the column. An empty reference
// proves nothing.
bool buscarPago(TRDatos& datos, const QString& referencia) {
    if (referencia.trimmed().isEmpty()) return false;
    ConjuntoDatos& caja = datos.TCaja_Diaria;
    caja.cerrar();
    caja.setSelect(
        QStringLiteral("select * from CAJA_DIARIA where (CODIGO_MOVIMIENTO = 9) and (COMPROBANTE = :comp)"));
    caja.setParametro(QStringLiteral("comp"), ComprobanteCaja(referencia));
    caja.abrir();
    const QString completa = ReferenciaCaja(referencia);
    for (; !caja.fin(); caja.siguiente()) {
        const QString enConcepto = referenciaDelConcepto(caja.texto(QStringLiteral("CONCEPTO")));
        if (enConcepto == completa) return true;
        if (enConcepto.isEmpty() && completa.size() <= kLargoComprobante) return true;
    }
    return false;
}
} // namespace

QString ReferenciaCaja(const QString& referencia) {
    if (referencia.size() >= kLargoComprobante) return referencia;
    return QString(kLargoComprobante - referencia.size(), QLatin1Char('0')) + referencia;
}

void CajaDiaria::GuardarMovimientoCajaDiaria(qint64 monto, const QString& telefono, qint64 comprobante) {
    asentar(8, Dinero::desdeColones(monto),
            QStringLiteral("Recarga Red Ixo, telefono: ") + telefono + QStringLiteral(",") +
                QStringLiteral(" Nº Comprobante: ") + QString::number(comprobante),
            QString::number(comprobante));
}

void CajaDiaria::GuardaServPublicosCajaDiaria(int codServicio, const QString& referencia, Dinero monto,
                                              const QString& llave) {
    asentar(9, monto, conceptoPago(codServicio, llave, referencia), ComprobanteCaja(referencia));
}

// One new entry of this till and seller; an empty concept keeps the column's default.
void CajaDiaria::asentar(int codigoMovimiento, Dinero importe, const QString& concepto,
                         const QString& comprobante) {
    // Said up front by the session before any money moves; checked again here
    // so that an entry without its user or on another till is never written.
    if (const QString motivo = motivoNoAsentable(); !motivo.isEmpty()) throw ErrorBaseDatos(motivo);
    ConjuntoDatos& caja = datos_.TCaja_Diaria;
    // The seller is looked up first: it uses the read statement, and a failure
    // there must not leave a half-filled entry behind.
    ObtenerVendedor(datos_, terminal_);
    caja.agregar();
    try {
        caja.asignar(QStringLiteral("IMPORTE_EFECTIVO"), QVariant::fromValue(importe));
        if (!concepto.isEmpty()) caja.asignar(QStringLiteral("CONCEPTO"), concepto);
        caja.asignar(QStringLiteral("CODIGO_MOVIMIENTO"), codigoMovimiento);
        caja.asignar(QStringLiteral("USUARIO"), terminal_.UsuarioLogueado);
        caja.asignar(QStringLiteral("COMPROBANTE"), comprobante);
        caja.asignar(QStringLiteral("NRO_CAJA"), datos_.TPuertos.valor(QStringLiteral("NRO_CAJA")));
        caja.asignar(QStringLiteral("NOMBRE_VENDEDOR"), terminal_.NombreVendedor);
        caja.asignar(QStringLiteral("COD_VENDEDOR"), terminal_.CodVendedor);
        caja.publicar();
    } catch (...) {
        caja.cancelar();
        throw;
    }
}

QString CajaDiaria::motivoNoAsentable() const {
    if (terminal_.UsuarioLogueado.trimmed().isEmpty())
        return QStringLiteral("No hay un usuario del Punto de Ventas en esta sesión; el movimiento no podría "
                              "registrarse en caja diaria. Cierre el módulo y ábralo desde Punto de Ventas.");
    // TPuertos must stand on this computer's own row: the data set's plain
    // select, before CargarConfiguracionPuertos narrows it, starts on whichever
    // till's row comes first.
    const ConjuntoDatos& puertos = datos_.TPuertos;
    const auto deEstaComputadora = [&] {
        return puertos.indiceColumna(QStringLiteral("COMPUTADORA")) >= 0 &&
               puertos.texto(QStringLiteral("COMPUTADORA"))
                       .trimmed()
                       .compare(GetComputerName(), Qt::CaseInsensitive) == 0;
    };
    if (!puertos.activo() || puertos.fin() || puertos.indiceColumna(QStringLiteral("NRO_CAJA")) < 0 ||
        puertos.valor(QStringLiteral("NRO_CAJA")).isNull() || !deEstaComputadora())
        return QStringLiteral(
                   "Esta computadora (%1) no tiene su caja configurada en Puertos; el movimiento no "
                   "podría registrarse en caja diaria. Avise al encargado del sistema.")
            .arg(GetComputerName());
    return {};
}

bool CajaDiaria::ExisteReciboEnCajaDiaria(const QString& referencia, Cajero& cajero) {
    if (!buscarPago(datos_, referencia)) {
        cajero.aviso(
            Icono::Error, QStringLiteral("Registro No Disponible"),
            QStringLiteral("El recibo seleccionado no se encuentra en caja diaria, la transacción no "
                           "puede ser realizada."));
        return false;
    }
    return true;
}

bool CajaDiaria::tienePago(const QString& referencia) {
    return buscarPago(datos_, referencia);
}

void CajaDiaria::ModificaRegistroEnCajaDiaria(int codServicio, const QString& referencia,
                                              const QString& llave) {
    ConjuntoDatos& caja = datos_.TCaja_Diaria;
    // Checked just before by ExisteReciboEnCajaDiaria; if the entry went away in
    // between (or never was this payment's), nothing is touched or added.
    if (!buscarPago(datos_, referencia))
        throw ErrorBaseDatos(
            QStringLiteral("No se encontró en caja diaria el movimiento del pago con referencia "
                           "%1; no se pudo anular en caja.")
                .arg(ReferenciaCaja(referencia)));
    caja.editar();
    try {
        caja.asignar(QStringLiteral("IMPORTE_EFECTIVO"), QVariant::fromValue(Dinero()));
        const QString concepto = conceptoPago(codServicio, llave, referencia);
        if (!concepto.isEmpty())
            caja.asignar(QStringLiteral("CONCEPTO"), QStringLiteral("Reversion - ") + concepto);
        caja.publicar();
    } catch (...) {
        caja.cancelar();
        throw;
    }
}
