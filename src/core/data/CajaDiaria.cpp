#include "CajaDiaria.h"

#include "Escritura.h"
#include "MarcaTiempo.h"
#include "Sentencia.h"
#include "TRDatos.h"
#include "Terminal.h"
#include "common/Cajero.h"
#include "common/Errores.h"

namespace {
constexpr int kLargoComprobante = 12; // CAJA_DIARIA.COMPROBANTE
constexpr int kLargoUsuario = 15;     // CAJA_DIARIA.USUARIO
constexpr int kClaveDuplicada = -803; // SQLCODE of a key already taken
// Ten thousand ten-thousandths: a whole second of other entries at once.
constexpr int kIntentosSello = 10'000;

MarcaTiempo ahoraEnElServidor(TRDatos& datos) {
    Consulta& q = datos.Query_Graba;
    CierreConsulta cierre(q);
    q.setSql(QStringLiteral("select cast('NOW' as timestamp) as AHORA from RDB$DATABASE"));
    q.abrir();
    return q.marcaTiempo(QStringLiteral("AHORA"));
}

MarcaTiempo siguienteSello(const MarcaTiempo& m) {
    if (m.fraccion() + 1 < MarcaTiempo::kPorDia) return MarcaTiempo(m.fecha(), m.fraccion() + 1);
    return MarcaTiempo(m.fecha().addDays(1), 0);
}

// What goes into, and is searched in, COMPROBANTE. A reference longer than the
// column cannot be stored whole; its last twelve characters are kept there and
// the whole reference goes at the end of the concept text, which is what proves
// an entry found by those twelve is this payment's and not another's that ends
// alike.
QString comprobanteCaja(const QString& referencia) {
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
    caja.setParametro(QStringLiteral("comp"), comprobanteCaja(referencia));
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

void CajaDiaria::GuardarMovimientoCajaDiaria(Dinero monto, const QString& telefono, qint64 comprobante) {
    asentar(8, monto,
            QStringLiteral("Recarga Red Ixo, telefono: ") + telefono + QStringLiteral(",") +
                QStringLiteral(" Nº Comprobante: ") + QString::number(comprobante),
            QString::number(comprobante));
}

void CajaDiaria::GuardaServPublicosCajaDiaria(int codServicio, const QString& referencia, Dinero monto,
                                              const QString& llave) {
    asentar(9, monto, conceptoPago(codServicio, llave, referencia), comprobanteCaja(referencia));
}

// One new entry of this till and seller; an empty concept keeps the column's
// default.
//
// The ledger is keyed by FECHA_HORA + USUARIO, and other tills of the same user
// (or the host itself) write entries at the same moment. The host stamps the
// entry (its trigger steps past the entries it can see, or a 'NOW' default);
// an entry another till has not committed yet is invisible to it, and the
// insert then fails on the key. The entry is then stamped by hand, one
// ten-thousandth of a second later each time, until it goes in: all in one
// transaction of the write connection, so it is written exactly once, and
// together with whatever the caller has pending there (a settlement's mark).
void CajaDiaria::asentar(int codigoMovimiento, Dinero importe, const QString& concepto,
                         const QString& comprobante) {
    // Said up front by the session before any money moves; checked again here
    // so that an entry without its user or on another till is never written.
    if (const QString motivo = motivoNoAsentable(); !motivo.isEmpty()) throw ErrorBaseDatos(motivo);
    // The seller is looked up first: it uses the read statement, and a failure
    // there must not leave a half-filled entry behind.
    ObtenerVendedor(datos_, terminal_);

    QVariantHash valores{
        {QStringLiteral("IMPORTE_EFECTIVO"), QVariant::fromValue(importe.redondeadoACentimos())},
        {QStringLiteral("CODIGO_MOVIMIENTO"), codigoMovimiento},
        {QStringLiteral("USUARIO"), terminal_.UsuarioLogueado.left(kLargoUsuario)},
        {QStringLiteral("COMPROBANTE"), comprobante.left(kLargoComprobante)},
        {QStringLiteral("NRO_CAJA"), datos_.TPuertos.valor(QStringLiteral("NRO_CAJA"))},
        {QStringLiteral("NOMBRE_VENDEDOR"),
         terminal_.NombreVendedor.isEmpty() ? QVariant() : QVariant(terminal_.NombreVendedor.left(100))},
        {QStringLiteral("COD_VENDEDOR"), terminal_.CodVendedor},
    };
    QString columnas = QStringLiteral(
        "IMPORTE_EFECTIVO, CODIGO_MOVIMIENTO, USUARIO, COMPROBANTE, NRO_CAJA, NOMBRE_VENDEDOR, COD_VENDEDOR");
    QString parametros = QStringLiteral(":IMPORTE_EFECTIVO, :CODIGO_MOVIMIENTO, :USUARIO, :COMPROBANTE, "
                                        ":NRO_CAJA, :NOMBRE_VENDEDOR, :COD_VENDEDOR");
    if (!concepto.isEmpty()) {
        valores.insert(QStringLiteral("CONCEPTO"), concepto);
        columnas += QStringLiteral(", CONCEPTO");
        parametros += QStringLiteral(", :CONCEPTO");
    }
    const auto insercion = [&](bool conSello) {
        return QStringLiteral("insert into CAJA_DIARIA (%1%2) values (%3%4) returning FECHA_HORA")
            .arg(columnas, conSello ? QStringLiteral(", FECHA_HORA") : QString(), parametros,
                 conSello ? QStringLiteral(", :FECHA_HORA") : QString());
    };

    Escritura escritura(datos_.TGraba);
    MarcaTiempo sello;
    for (int intento = 0;; ++intento) {
        try {
            Sentencia s(datos_.TGraba, insercion(intento > 0));
            s.ejecutar(valores);
            sello = s.filaDevuelta().at(0).value<MarcaTiempo>();
            break;
        } catch (const ErrorBaseDatos& e) {
            const bool choque = e.sqlCode() == kClaveDuplicada || e.conflictoBloqueo();
            if (!choque || intento >= kIntentosSello) throw;
        }
        sello = intento == 0 ? ahoraEnElServidor(datos_) : sello;
        sello = siguienteSello(sello);
        valores.insert(QStringLiteral("FECHA_HORA"), QVariant::fromValue(sello));
    }
    escritura.confirmar();

    // The entry written is TCaja_Diaria's current row, as after a post.
    ConjuntoDatos& caja = datos_.TCaja_Diaria;
    caja.cerrar();
    caja.setSelect(
        QStringLiteral("select * from CAJA_DIARIA where FECHA_HORA = :sello and USUARIO = :usuario"));
    caja.setParametro(QStringLiteral("sello"), QVariant::fromValue(sello));
    caja.setParametro(QStringLiteral("usuario"), valores.value(QStringLiteral("USUARIO")));
    caja.abrir();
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

bool CajaDiaria::pagoLibre(const QString& referencia) {
    Escritura escritura(datos_.TGraba);
    try {
        Consulta& q = datos_.Query_Graba;
        CierreConsulta cierre(q);
        q.setSql(QStringLiteral("select FECHA_HORA from CAJA_DIARIA where CODIGO_MOVIMIENTO = 9 and "
                                "COMPROBANTE = :comp with lock"));
        q.setParametro(QStringLiteral("comp"), comprobanteCaja(referencia));
        q.abrir();
    } catch (const ErrorBaseDatos& e) {
        if (!e.conflictoBloqueo()) throw;
        escritura.revertir();
        return false;
    }
    escritura.revertir();
    return true;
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
    } catch (const ErrorBaseDatos& e) {
        caja.cancelar();
        // Another till is changing that same entry right now: nothing changed
        // here, and the cashier can try again in a moment.
        if (e.conflictoBloqueo())
            throw ErrorBaseDatos(
                QStringLiteral("Otra caja está modificando en este momento el movimiento de caja "
                               "diaria del pago con referencia %1; no se cambió nada. Intente de "
                               "nuevo en unos segundos.")
                    .arg(ReferenciaCaja(referencia)),
                e.sqlCode(), true);
        throw;
    } catch (...) {
        caja.cancelar();
        throw;
    }
}
