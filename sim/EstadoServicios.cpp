/*
 * Simulates the bill-payment service over two lists rebuilt from the data file: bills with their
 * receipts, and payments. A query lists a bill's unpaid receipts. A payment marks one receipt paid
 * and appends a payment with a new reference, and a reversal flags that payment and reopens its
 * receipt. A re-query and the transactions list read the payments back. Payments made here keep
 * their bill and receipt as indices into facturas_, which stay valid because only reiniciar
 * replaces that list, and it replaces the payments at the same time.
 */
#include "EstadoServicios.h"

#include <QDate>
#include <QHash>

namespace {
// A payment names its key type ("Telefono", "NISE", ...) where a query gives
// its code; both find the same bill.
QString codigoTipoLlave(const QString& tipoLlave) {
    // Names map to codes, e.g. "NISE" to "5". A text not in the table, such as a code already
    // given, comes back unchanged.
    static const QHash<QString, QString> codigos{{QStringLiteral("Factura"), QStringLiteral("3")},
                                                 {QStringLiteral("Localizacion"), QStringLiteral("4")},
                                                 {QStringLiteral("NISE"), QStringLiteral("5")},
                                                 {QStringLiteral("Telefono"), QStringLiteral("7")},
                                                 {QStringLiteral("Red"), QStringLiteral("8")}};
    return codigos.value(tipoLlave, tipoLlave);
}
} // namespace

// Returns the index of the first bill with this service and key. An empty key type matches any
// type; otherwise the bill's type must equal the converted code.
int EstadoServicios::buscarFactura(const QString& servicio, const QString& tipoLlaveDado,
                                   const QString& llave) const {
    const QString tipoLlave = codigoTipoLlave(tipoLlaveDado);
    for (int i = 0; i < facturas_.size(); ++i) {
        const Factura& f = facturas_[i];
        if (f.servicio == servicio && f.llave == llave && (tipoLlave.isEmpty() || f.tipoLlave == tipoLlave))
            return i;
    }
    return -1;
}

// An empty reference never matches. The pointer points into pagos_ and holds only until pagos_
// changes.
EstadoServicios::Pago* EstadoServicios::buscarPago(const QString& referencia) {
    for (Pago& p : pagos_)
        if (!referencia.isEmpty() && p.referencia == referencia) return &p;
    return nullptr;
}

void EstadoServicios::reiniciar() {
    // Bills and payments return to the file's contents, dropping the payments, reversals and paid
    // marks made since.
    facturas_ = datos_.facturas();
    pagos_ = datos_.pagos();
    siguienteReferencia_ = datos_.referenciaInicial();
}

// An operation not named here, TransaccionesServicio included, lists only ErrorCodigo.
QStringList EstadoServicios::salidasNumericas(const QString& op) {
    if (op == QLatin1String("ConsultarServicio"))
        return {QStringLiteral("ErrorCodigo"), QStringLiteral("Monto")};
    if (op == QLatin1String("PagarServicio") || op == QLatin1String("ReconsultaServicio"))
        return {QStringLiteral("Servicio"), QStringLiteral("ErrorCodigo"), QStringLiteral("Monto"),
                QStringLiteral("Comision")};
    if (op == QLatin1String("ReversarServicio"))
        return {QStringLiteral("Servicio"), QStringLiteral("ErrorCodigo"), QStringLiteral("Monto")};
    return {QStringLiteral("ErrorCodigo")};
}

ResultadoOperacion EstadoServicios::consultarServicio(const NodoXml& op, const QString& espacio) {
    const NodoXml vacio;
    const NodoXml* is = op.hijo(QStringLiteral("InfoServicio"));
    // Without InfoServicio all three keys are empty, so a bill is found only if it has an empty
    // service and key.
    if (!is) is = &vacio;
    const QString servicio = is->textoDe(QStringLiteral("Servicio"));
    const QString tipoLlave = is->textoDe(QStringLiteral("TipoLlave"));
    const QString llave = is->textoDe(QStringLiteral("Llave"));

    NodoXml a = DatosRed::respuesta(QStringLiteral("ConsultarServicio"), espacio);
    NodoXml info;
    info.nombre = QStringLiteral("infoServicios");
    QString codigo, descripcion;
    std::optional<Falla> falla;
    const int i = buscarFactura(servicio, tipoLlave, llave);
    const Factura* f = i >= 0 ? &facturas_[i] : nullptr;
    // The fault is chosen before the credentials check, so it comes with the answer even when the
    // query is refused.
    if (f) falla = DatosRed::fallaPara(f->falla, QStringLiteral("ConsultarServicio"));

    if (!datos_.credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
    } else if (!f) {
        codigo = QStringLiteral("07");
        descripcion = QStringLiteral("No existen registros para la llave consultada");
    } else if (!f->errorCodigo.isEmpty()) {
        codigo = f->errorCodigo;
        descripcion = f->errorDes;
    } else {
        NodoXml sc;
        sc.nombre = QStringLiteral("ServicioConsultado");
        sc.agregar(QStringLiteral("Servicio"), f->servicio);
        sc.agregar(QStringLiteral("TipoLlave"), f->tipoLlave);
        sc.agregar(QStringLiteral("Llave"), f->llave);
        sc.agregar(QStringLiteral("Identificacion"), f->identificacion);
        sc.agregar(QStringLiteral("Nombre"), f->nombre);
        sc.hijos.append(DatosRed::nodoItems(QStringLiteral("InfoServicioAdicional"), f->infoAdicional));
        NodoXml recibos;
        recibos.nombre = QStringLiteral("Recibos");
        for (const Recibo& r : f->recibos) {
            // Paid receipts are hidden. When every receipt is paid, the bill is still described
            // but the code is 08.
            if (r.pagado) continue;
            NodoXml rn;
            rn.nombre = QStringLiteral("Recibo");
            rn.agregar(QStringLiteral("LlavePago"), r.llavePago);
            rn.agregar(QStringLiteral("Numero"), r.numero);
            rn.agregar(QStringLiteral("Nombre"), f->nombre);
            rn.agregar(QStringLiteral("Moneda"), f->moneda);
            rn.agregar(QStringLiteral("Monto"), r.monto);
            rn.hijos.append(DatosRed::nodoItems(QStringLiteral("Adicional"), r.adicional));
            recibos.hijos.append(rn);
        }
        const bool hay = !recibos.hijos.isEmpty();
        sc.hijos.append(recibos);
        info.hijos.append(sc);
        codigo = hay ? QStringLiteral("00") : QStringLiteral("08");
        descripcion = hay ? QStringLiteral("Consulta exitosa") : QStringLiteral("No hay recibos pendientes");
    }
    // Echoes the bill's stored fields when it is found, so a query by key-type name such as
    // "Telefono" gets back the code "7".
    a.agregar(QStringLiteral("Servicio"), f ? f->servicio : servicio);
    a.agregar(QStringLiteral("TipoLlave"), f ? f->tipoLlave : tipoLlave);
    a.agregar(QStringLiteral("Llave"), f ? f->llave : llave);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDes"), descripcion);
    // Left empty on purpose: items here would come before the customer's
    // "Nombre", and the module takes the first element of a name.
    a.hijos.append(DatosRed::nodoItems(QStringLiteral("InfoAdicional"), {}));
    a.hijos.append(info);
    return {a, falla};
}

ResultadoOperacion EstadoServicios::pagarServicio(const NodoXml& op, const QString& espacio) {
    const NodoXml vacio;
    const NodoXml* is = op.hijo(QStringLiteral("InfoServicio"));
    if (!is) is = &vacio;
    const QString servicio = is->textoDe(QStringLiteral("Servicio"));
    const QString tipoLlave = is->textoDe(QStringLiteral("TipoLlave"));
    const QString llave = is->textoDe(QStringLiteral("Llave"));
    const QString llavePago = is->textoDe(QStringLiteral("LlavePago"));
    const QString total = is->textoDe(QStringLiteral("TotalPago"));

    const int fi = buscarFactura(servicio, tipoLlave, llave);
    Factura* f = fi >= 0 ? &facturas_[fi] : nullptr;
    std::optional<Falla> falla =
        f ? DatosRed::fallaPara(f->falla, QStringLiteral("PagarServicio")) : std::nullopt;
    // When several unpaid receipts share a LlavePago, the last one is taken.
    int ri = -1;
    if (f)
        for (int k = 0; k < f->recibos.size(); ++k)
            if (f->recibos[k].llavePago == llavePago && !f->recibos[k].pagado) ri = k;

    QString codigo, descripcion;
    Pago p;
    p.servicio = servicio;
    p.tipoLlave = tipoLlave;
    p.llave = llave;
    p.monto = total;
    p.moneda = f ? f->moneda : QStringLiteral("CRC");
    if (!datos_.credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
    } else if (f && !f->errorCodigo.isEmpty()) {
        codigo = f->errorCodigo;
        descripcion = f->errorDes;
    } else if (ri < 0) {
        codigo = QStringLiteral("09");
        descripcion = QStringLiteral("El recibo no está pendiente de pago");
    } else if (DatosRed::leerMonto(total) != DatosRed::leerMonto(f->recibos[ri].monto)) {
        codigo = QStringLiteral("11");
        descripcion = QStringLiteral("El monto no coincide con el recibo");
    } else {
        Recibo& r = f->recibos[ri];
        r.pagado = true;
        p.referencia = QString::number(siguienteReferencia_++);
        p.llavePago = llavePago;
        p.servicio = f->servicio;
        p.tipoLlave = f->tipoLlave;
        p.llave = f->llave;
        p.monto = r.monto;
        p.comision = f->comision;
        p.fecha = DatosRed::ahora();
        // The receipt's items come first, then the payment-only ones; they travel with the
        // payment, where the transactions list later looks for the period.
        p.adicional = r.adicional + r.adicionalPago;
        // These indices let a reversal reopen this exact receipt.
        p.factura = fi;
        p.recibo = ri;
        pagos_.append(p);
        codigo = QStringLiteral("00");
        descripcion = QStringLiteral("Pago aplicado correctamente");
    }
    // On refusal the answer echoes the request, with an empty reference, date and commission.
    NodoXml a = DatosRed::respuesta(QStringLiteral("PagarServicio"), espacio);
    a.agregar(QStringLiteral("Servicio"), p.servicio);
    a.agregar(QStringLiteral("TipoLlave"), p.tipoLlave);
    a.agregar(QStringLiteral("Llave"), p.llave);
    a.agregar(QStringLiteral("Moneda"), p.moneda);
    a.agregar(QStringLiteral("Monto"), p.monto);
    a.agregar(QStringLiteral("Referencia"), p.referencia);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDesc"), descripcion);
    a.agregar(QStringLiteral("FechaPago"), p.fecha);
    a.agregar(QStringLiteral("Comision"), p.comision);
    a.hijos.append(DatosRed::nodoItems(QStringLiteral("Adicional"), p.adicional));
    return {a, falla};
}

ResultadoOperacion EstadoServicios::reversarServicio(const NodoXml& op, const QString& espacio) {
    const NodoXml vacio;
    const NodoXml* is = op.hijo(QStringLiteral("InfoServicio"));
    if (!is) is = &vacio;
    const QString servicio = is->textoDe(QStringLiteral("Servicio"));
    const QString llave = is->textoDe(QStringLiteral("Llave"));
    const QString referencia = is->textoDe(QStringLiteral("Referencia"));

    Pago* p = buscarPago(referencia);
    // A reference that belongs to another service counts as not found.
    if (p && p->servicio != servicio) p = nullptr;
    std::optional<Falla> falla;
    // The fault comes from the paid bill, or else from the bill that matches the service and key
    // with any key type.
    if (p && p->factura >= 0)
        falla = DatosRed::fallaPara(facturas_[p->factura].falla, QStringLiteral("ReversarServicio"));
    else if (const int fi = buscarFactura(servicio, {}, llave); fi >= 0)
        falla = DatosRed::fallaPara(facturas_[fi].falla, QStringLiteral("ReversarServicio"));

    QString codigo, descripcion, fecha;
    if (!datos_.credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
    } else if (!p) {
        codigo = QStringLiteral("15");
        descripcion = QStringLiteral("Referencia no encontrada");
    } else if (p->reversado) {
        codigo = QStringLiteral("14");
        descripcion = QStringLiteral("La transacción ya fue reversada");
    } else {
        // Reopening the receipt lets it be queried and paid again. Payments from the data file
        // have no bill index, so they only get the flag.
        p->reversado = true;
        if (p->factura >= 0) facturas_[p->factura].recibos[p->recibo].pagado = false;
        codigo = QStringLiteral("00");
        descripcion = QStringLiteral("Reversión aplicada correctamente");
        fecha = DatosRed::ahora();
    }
    NodoXml a = DatosRed::respuesta(QStringLiteral("ReversarServicio"), espacio);
    a.agregar(QStringLiteral("Servicio"), servicio);
    a.agregar(QStringLiteral("Llave"), p ? p->llave : llave);
    a.agregar(QStringLiteral("Monto"), p ? p->monto : QString());
    a.agregar(QStringLiteral("Referencia"), referencia);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDes"), descripcion);
    a.agregar(QStringLiteral("FechaReversion"), fecha);
    a.hijos.append(DatosRed::nodoItems(QStringLiteral("Adicional"), p ? p->adicional : QList<Item>{}));
    return {a, falla};
}

ResultadoOperacion EstadoServicios::reconsultaServicio(const NodoXml& op, const QString& espacio) {
    // Servicio and Referencia are read directly under the operation, not under InfoServicio as the
    // other operations read them.
    const QString servicio = op.textoDe(QStringLiteral("Servicio"));
    const QString referencia = op.textoDe(QStringLiteral("Referencia"));
    Pago* p = buscarPago(referencia);
    if (p && p->servicio != servicio) p = nullptr;
    std::optional<Falla> falla;
    if (p && p->factura >= 0)
        falla = DatosRed::fallaPara(facturas_[p->factura].falla, QStringLiteral("ReconsultaServicio"));

    QString codigo, descripcion;
    if (!datos_.credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
        // Refused credentials drop the payment, so its data stays out of the answer.
        p = nullptr;
    } else if (!p) {
        codigo = QStringLiteral("15");
        descripcion = QStringLiteral("Referencia no encontrada");
    } else {
        codigo = QStringLiteral("00");
        descripcion = QStringLiteral("Consulta exitosa");
    }
    // Named "Servicio" and "Referencia" as the network writes them, not as
    // the interface's outputs Servicio2/Referencia2.
    NodoXml a = DatosRed::respuesta(QStringLiteral("ReconsultaServicio"), espacio);
    a.agregar(QStringLiteral("Servicio"), servicio);
    a.agregar(QStringLiteral("TipoLlave"), p ? p->tipoLlave : QString());
    a.agregar(QStringLiteral("Llave"), p ? p->llave : QString());
    a.agregar(QStringLiteral("Moneda"), p ? p->moneda : QString());
    a.agregar(QStringLiteral("Monto"), p ? p->monto : QString());
    a.agregar(QStringLiteral("Referencia"), referencia);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDesc"), descripcion);
    a.agregar(QStringLiteral("FechaPago"), p ? p->fecha : QString());
    a.agregar(QStringLiteral("Comision"), p ? p->comision : QString());
    a.hijos.append(DatosRed::nodoItems(QStringLiteral("Adicional"), p ? p->adicional : QList<Item>{}));
    a.agregar(QStringLiteral("Estado"),
              p ? (p->reversado ? QStringLiteral("Reversado") : QStringLiteral("Aplicado")) : QString());
    return {a, falla};
}

// The day's list of bill payments. Fecha is the payment day, dd/MM/yyyy
// (empty: every day); Confirmadas "S" leaves out reversed payments (any other
// text lists them too, with estado "R"); CodigoServicio empty lists every
// service.
ResultadoOperacion EstadoServicios::transaccionesServicio(const NodoXml& op, const QString& espacio) {
    const QString servicio = op.textoDe(QStringLiteral("CodigoServicio"));
    const bool soloConfirmadas = op.textoDe(QStringLiteral("Confirmadas")) == QLatin1String("S");
    const QString fechaPedida = op.textoDe(QStringLiteral("Fecha"));
    const QDate dia = QDate::fromString(fechaPedida, QStringLiteral("dd/MM/yyyy"));
    NodoXml lista;
    lista.nombre = QStringLiteral("transacciones");
    QString codigo = QStringLiteral("00"), descripcion = QStringLiteral("Consulta exitosa");
    if (!datos_.credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
    } else if (!fechaPedida.isEmpty() && !dia.isValid()) {
        codigo = QStringLiteral("16");
        descripcion = QStringLiteral("Fecha inválida, se espera dd/MM/yyyy");
    } else {
        for (const Pago& p : pagos_) {
            if (!servicio.isEmpty() && p.servicio != servicio) continue;
            if (soloConfirmadas && p.reversado) continue;
            // FechaPago is "dd/MM/yyyy HH:mm:ss": its first ten characters are the day.
            if (dia.isValid() && QDate::fromString(p.fecha.left(10), QStringLiteral("dd/MM/yyyy")) != dia)
                continue;
            // The bill's period: its items travel with the payment (a payment
            // made here), or the data file gives them (a payment made before).
            QString periodo;
            for (const Item& i : p.adicional)
                if (i.nombre == QLatin1String("periodo")) {
                    periodo = i.valor;
                    break;
                }
            NodoXml t;
            t.nombre = QStringLiteral("transaccionResulta");
            t.agregar(QStringLiteral("recaudador"), QStringLiteral("RED IXO"));
            t.agregar(QStringLiteral("servicio"), p.servicio);
            t.agregar(QStringLiteral("fechaHora"), p.fecha);
            t.agregar(QStringLiteral("llave"), p.llave);
            t.agregar(QStringLiteral("factura"), p.llavePago);
            t.agregar(QStringLiteral("referencia"), p.referencia);
            t.agregar(QStringLiteral("total"), p.monto);
            t.agregar(QStringLiteral("comision"), p.comision);
            t.agregar(QStringLiteral("estado"), p.reversado ? QStringLiteral("R") : QStringLiteral("A"));
            t.agregar(QStringLiteral("periodo"), periodo);
            lista.hijos.append(t);
        }
    }
    NodoXml a = DatosRed::respuesta(QStringLiteral("TransaccionesServicio"), espacio);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDes"), descripcion);
    // Counts the entries listed, which is 0 after any error.
    a.agregar(QStringLiteral("totalTransacciones"), QString::number(lista.hijos.size()));
    a.hijos.append(lista);
    // This operation never carries a fault.
    return {a, std::nullopt};
}
