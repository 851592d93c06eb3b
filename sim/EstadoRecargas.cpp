/*
 * Simulates the top-up service. procesoGeneral reads the Transaccion node, dispatches on Operacion
 * to a top-up, a voucher re-query or a balance query, and builds one ProcesoGeneralResponse with
 * every field whatever the outcome. The balance, the vouchers by Documento and the next receipt
 * number persist between calls, and reiniciar rebuilds all three from the data file. An approved
 * top-up charges the balance, and a top-up with a Documento records a voucher that a later
 * re-query reads back.
 */
#include "EstadoRecargas.h"

namespace {

// Ten-thousandths as the network writes money: two decimals, '.', no grouping.
QString formatearMonto(qint64 v) {
    // Rounds to cents, half away from zero. 125005000 ten-thousandths gives 1250050 cents, written
    // "12500.50"; -12345 gives -123 cents, written "-1.23".
    const qint64 centimos = (v + (v >= 0 ? 50 : -50)) / 100;
    const qint64 absoluto = centimos < 0 ? -centimos : centimos;
    return QStringLiteral("%1%2.%3")
        .arg(centimos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// No state gives empty text, which procesoGeneral then replaces with the description. An unlisted
// code reads as "Estado n".
QString detalleEstado(std::optional<int> e) {
    if (!e) return {};
    switch (*e) {
    case 2:
        return QStringLiteral("Aprobada");
    case 5:
        return QStringLiteral("Rechazada por el operador");
    case 99:
        return QStringLiteral("Pendiente de verificación");
    default:
        return QStringLiteral("Estado %1").arg(*e);
    }
}

} // namespace

void EstadoRecargas::reiniciar() {
    saldo_ = datos_.saldoInicial();
    recargas_ = datos_.comprobantesPrevios();
    // Receipt numbers restart at 100001 on every reset.
    siguienteRecibo_ = 100001;
}

QStringList EstadoRecargas::salidasNumericas() {
    return {QStringLiteral("Servicio"),  QStringLiteral("Telefono"),    QStringLiteral("Monto"),
            QStringLiteral("Documento"), QStringLiteral("Recibo"),      QStringLiteral("Comision"),
            QStringLiteral("Saldo"),     QStringLiteral("ErrorCodigo"), QStringLiteral("RecargaEstado")};
}

ResultadoOperacion EstadoRecargas::procesoGeneral(const NodoXml& op, const QString& espacio) {
    const NodoXml vacio;
    // A request without Transaccion is read as an empty node, so every field is empty and the
    // request ends as an invalid operation (01).
    const NodoXml* t = op.hijo(QStringLiteral("Transaccion"));
    if (!t) t = &vacio;
    const QString operacion = t->textoDe(QStringLiteral("Operacion"));
    const QString telefono = t->textoDe(QStringLiteral("Telefono"));

    Recarga r;
    r.servicio = t->textoDe(QStringLiteral("Servicio"));
    r.telefono = telefono;
    r.monto = t->textoDe(QStringLiteral("Monto"));
    r.vendedor = t->textoDe(QStringLiteral("Vendedor"));
    r.documento = t->textoDe(QStringLiteral("Documento"));
    r.fecha = DatosRed::hoy();
    QString codigo, descripcion, detalle, saldo;
    std::optional<Falla> falla;

    // Credentials are checked before the operation, so a refused request never changes the balance
    // or the vouchers.
    if (!datos_.credencialesValidas(op.hijo(QStringLiteral("Seguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
        r.estado = 5;
        detalle = descripcion;
    } else if (operacion == QLatin1String("Recarga")) {
        const DatosRed::Telefono tel = datos_.telefono(telefono);
        falla = DatosRed::fallaPara(tel.falla, QStringLiteral("ProcesoGeneral"));
        bool montoOk = false;
        // Monto must be a whole number from 100 to 25000; "1000.00" fails toLongLong and gets code
        // 03.
        const qint64 monto = r.monto.toLongLong(&montoOk);
        if (r.servicio != QLatin1String("1") && r.servicio != QLatin1String("2") &&
            r.servicio != QLatin1String("3")) {
            codigo = QStringLiteral("02");
            descripcion = QStringLiteral("Operador inválido");
            r.estado = 5;
        } else if (!montoOk || monto < 100 || monto > 25000) {
            codigo = QStringLiteral("03");
            descripcion = QStringLiteral("Monto inválido");
            r.estado = 5;
        } else {
            // Once service and amount are valid, the phone's scripted state decides the outcome,
            // and the file's errorCodigo and errorDes override the code and text chosen here.
            r.estado = tel.estado;
            r.estadoReconsulta = tel.estadoReconsulta;
            if (r.estado == 5) {
                codigo = QStringLiteral("05");
                descripcion = QStringLiteral("Recarga rechazada por el operador");
            } else if (r.estado == 99) {
                codigo = QStringLiteral("99");
                descripcion = QStringLiteral("Recarga sin verificar");
            } else {
                codigo = QStringLiteral("00");
                descripcion = QStringLiteral("Recarga aplicada");
            }
            codigo = tel.errorCodigo.value_or(codigo);
            descripcion = tel.errorDes.value_or(descripcion);
            // Each top-up that reaches this point uses a receipt number, even when the operator
            // rejects it. Receipt 100001 gets the provider transaction "TP100001".
            r.recibo = QString::number(siguienteRecibo_++);
            r.serie = QStringLiteral("A%1").arg(r.servicio);
            r.transProveedor = QStringLiteral("TP%1").arg(r.recibo);
            // The commission is kept in ten-thousandths: 1000 at 500 hundredths of a percent is
            // 1000 * 10000 * 500 / 10000 = 500000, which is written as "50.00".
            r.comision = formatearMonto(monto * DatosRed::Escala * datos_.comisionBp() / 10000);
            // Only state 2 charges the balance; a rejected, pending or stateless top-up leaves it
            // unchanged.
            if (r.estado == 2) saldo_ -= monto * DatosRed::Escala;
            detalle = tel.detalle.value_or(detalleEstado(r.estado));
            // Without a Documento the top-up cannot be re-queried, and a repeated Documento
            // replaces the earlier voucher.
            if (!r.documento.isEmpty()) recargas_.insert(r.documento, r);
        }
        if (detalle.isEmpty()) detalle = descripcion;
        saldo = formatearMonto(saldo_);
    } else if (operacion == QLatin1String("Reconsulta")) {
        const auto it = recargas_.constFind(r.documento);
        if (it == recargas_.constEnd()) {
            codigo = QStringLiteral("20");
            descripcion = QStringLiteral("Comprobante no encontrado");
            r.estado = 5;
            detalle = descripcion;
        } else {
            const Recarga& h = it.value();
            // The fault comes from the phone of the stored voucher, not from the request.
            falla = DatosRed::fallaPara(datos_.telefono(h.telefono).falla, QStringLiteral("ProcesoGeneral"));
            // The stored voucher replaces the request's fields, so the answer shows the original
            // date, amount and receipt with the re-query state.
            r = h;
            r.estado = h.estadoReconsulta;
            codigo = QStringLiteral("00");
            descripcion = QStringLiteral("Consulta exitosa");
            detalle = detalleEstado(r.estado);
        }
        saldo = formatearMonto(saldo_);
    } else if (operacion == QLatin1String("Saldo")) {
        codigo = QStringLiteral("00");
        descripcion = QStringLiteral("Consulta de saldo exitosa");
        r.estado = 2;
        detalle = QStringLiteral("Saldo disponible");
        saldo = formatearMonto(saldo_);
    } else {
        codigo = QStringLiteral("01");
        descripcion = QStringLiteral("Operación inválida");
        r.estado = 5;
        detalle = descripcion;
    }

    NodoXml a = DatosRed::respuesta(QStringLiteral("ProcesoGeneral"), espacio);
    a.agregar(QStringLiteral("Operacion"), operacion);
    a.agregar(QStringLiteral("Servicio"), r.servicio);
    a.agregar(QStringLiteral("Telefono"), r.telefono);
    a.agregar(QStringLiteral("Monto"), r.monto);
    a.agregar(QStringLiteral("Vendedor"),
              r.vendedor.isEmpty() ? t->textoDe(QStringLiteral("Vendedor")) : r.vendedor);
    a.agregar(QStringLiteral("Documento"), r.documento);
    a.agregar(QStringLiteral("Fecha"), r.fecha);
    a.agregar(QStringLiteral("TransProveedor"), r.transProveedor);
    a.agregar(QStringLiteral("Recibo"), r.recibo);
    a.agregar(QStringLiteral("Serie"), r.serie);
    a.agregar(QStringLiteral("Comision"), r.comision);
    a.agregar(QStringLiteral("Saldo"), saldo);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDes"), descripcion);
    // RecargaEstado is left out entirely when no state is set.
    if (r.estado) a.agregar(QStringLiteral("RecargaEstado"), QString::number(*r.estado));
    a.agregar(QStringLiteral("RecargaDetalle"), detalle);
    return {a, falla};
}
