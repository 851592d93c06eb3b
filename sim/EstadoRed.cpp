#include "EstadoRed.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

constexpr qint64 Escala = 10000;

// "12500", "12500.5", "12500.00" (up to four decimals, '.' only) to ten-thousandths.
std::optional<qint64> leerMonto(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{0,4}))?$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString dec = (m.captured(2) + QStringLiteral("0000")).left(4);
    return m.captured(1).toLongLong() * Escala + dec.toLongLong();
}

QString formatearMonto(qint64 v) {
    const qint64 centimos = (v + (v >= 0 ? 50 : -50)) / 100;
    const qint64 absoluto = centimos < 0 ? -centimos : centimos;
    return QStringLiteral("%1%2.%3")
        .arg(centimos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// The network's clock: the machine's, or the fixed moment REDIXO_SIM_AHORA
// gives ("yyyy-MM-ddTHH:mm:ss"), so a till whose own clock is fixed meets a
// network that dates its payments on the same day.
QDateTime momento() {
    static const QDateTime fijo =
        QDateTime::fromString(qEnvironmentVariable("REDIXO_SIM_AHORA"), Qt::ISODate);
    return fijo.isValid() ? fijo : QDateTime::currentDateTime();
}
QString hoy() {
    return momento().date().toString(QStringLiteral("dd/MM/yyyy"));
}
QString ahora() {
    return momento().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString texto(const QJsonObject& o, const char* clave, const QString& porDefecto = {}) {
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
    return porDefecto;
}

std::optional<int> estadoDe(const QJsonValue& v) {
    if (v.isDouble()) return v.toInt();
    if (v.isString() && !v.toString().isEmpty()) return v.toString().toInt();
    return std::nullopt; // null: the answer carries no state
}

NodoXml respuesta(const QString& operacion, const QString& espacio) {
    NodoXml r;
    r.nombre = operacion + QStringLiteral("Response");
    r.espacioNombres = espacio;
    return r;
}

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

bool EstadoRed::cargar(const QString& ruta, QString* error) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no se puede leer %1: %2").arg(ruta, f.errorString());
        return false;
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &e);
    if (doc.isNull() || !doc.isObject()) {
        *error = QStringLiteral("%1 no es un objeto JSON válido: %2 (posición %3)")
                     .arg(ruta, e.errorString())
                     .arg(e.offset);
        return false;
    }
    datos_ = doc.object();
    reiniciar();
    return true;
}

void EstadoRed::reiniciar() {
    proveedor_ = texto(datos_, "proveedor", QStringLiteral("http://ws.redixo.cr"));
    estricto_ = datos_.value(QLatin1String("estricto")).toBool(true);
    credenciales_.reset();
    if (datos_.value(QLatin1String("credenciales")).isObject())
        credenciales_ = datos_.value(QLatin1String("credenciales")).toObject();

    const QJsonObject rec = datos_.value(QLatin1String("recargas")).toObject();
    saldo_ = leerMonto(texto(rec, "saldo", QStringLiteral("250000"))).value_or(0);
    comisionBp_ = qRound64(texto(rec, "comisionPorcentaje", QStringLiteral("5")).toDouble() * 100);
    estadoPorDefecto_ = rec.contains(QLatin1String("estadoPorDefecto"))
                            ? estadoDe(rec.value(QLatin1String("estadoPorDefecto")))
                            : std::optional<int>(2);
    telefonos_ = rec.value(QLatin1String("telefonos")).toObject();
    recargas_.clear();
    const QJsonObject previos = rec.value(QLatin1String("comprobantesPrevios")).toObject();
    for (auto it = previos.begin(); it != previos.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Recarga r;
        r.documento = it.key();
        r.telefono = texto(o, "telefono");
        r.servicio = texto(o, "servicio", QStringLiteral("1"));
        r.monto = texto(o, "monto", QStringLiteral("1000"));
        r.vendedor = texto(o, "vendedor");
        r.fecha = texto(o, "fecha", hoy());
        r.transProveedor = texto(o, "transProveedor", QStringLiteral("TP") + it.key());
        r.recibo = texto(o, "recibo", it.key());
        r.serie = texto(o, "serie", QStringLiteral("A"));
        r.comision = texto(o, "comision", QStringLiteral("0.00"));
        r.estado = estadoDe(o.value(QLatin1String("estado")));
        r.estadoReconsulta = o.contains(QLatin1String("estadoReconsulta"))
                                 ? estadoDe(o.value(QLatin1String("estadoReconsulta")))
                                 : r.estado;
        recargas_.insert(r.documento, r);
    }
    siguienteRecibo_ = 100001;

    facturas_.clear();
    for (const QJsonValue& v : datos_.value(QLatin1String("servicios")).toArray()) {
        const QJsonObject o = v.toObject();
        Factura f;
        f.servicio = texto(o, "servicio");
        f.tipoLlave = texto(o, "tipoLlave");
        f.llave = texto(o, "llave");
        f.nombre = texto(o, "nombre");
        f.identificacion = texto(o, "identificacion");
        f.comision = texto(o, "comision", QStringLiteral("0.00"));
        f.moneda = texto(o, "moneda", QStringLiteral("CRC"));
        f.infoAdicional = items(o.value(QLatin1String("infoServicioAdicional")));
        const QJsonObject err = o.value(QLatin1String("error")).toObject();
        f.errorCodigo = texto(err, "codigo");
        f.errorDes = texto(err, "descripcion");
        if (o.contains(QLatin1String("falla"))) f.falla = fallaDe(o.value(QLatin1String("falla")), QString());
        for (const QJsonValue& rv : o.value(QLatin1String("recibos")).toArray()) {
            const QJsonObject ro = rv.toObject();
            Recibo r;
            r.llavePago = texto(ro, "llavePago");
            r.numero = texto(ro, "numero");
            r.monto = texto(ro, "monto");
            r.adicional = items(ro.value(QLatin1String("adicional")));
            r.adicionalPago = items(ro.value(QLatin1String("adicionalPago")));
            r.pagado = ro.value(QLatin1String("pagado")).toBool(false);
            f.recibos.append(r);
        }
        facturas_.append(f);
    }

    pagos_.clear();
    for (const QJsonValue& v : datos_.value(QLatin1String("pagos")).toArray()) {
        const QJsonObject o = v.toObject();
        Pago p;
        p.referencia = texto(o, "referencia");
        p.servicio = texto(o, "servicio");
        p.tipoLlave = texto(o, "tipoLlave");
        p.llave = texto(o, "llave");
        p.llavePago = texto(o, "llavePago");
        p.monto = texto(o, "monto");
        p.moneda = texto(o, "moneda", QStringLiteral("CRC"));
        p.comision = texto(o, "comision", QStringLiteral("0.00"));
        p.fecha = texto(o, "fechaPago", ahora());
        p.adicional = items(o.value(QLatin1String("adicional")));
        p.reversado = o.value(QLatin1String("reversado")).toBool(false);
        pagos_.append(p);
    }
    siguienteReferencia_ = datos_.value(QLatin1String("referenciaInicial")).toInteger(700001);
}

QList<EstadoRed::Item> EstadoRed::items(const QJsonValue& v) {
    QList<Item> r;
    for (const QJsonValue& iv : v.toArray()) {
        const QJsonObject o = iv.toObject();
        Item i;
        i.nombre = texto(o, "Nombre");
        i.valor = texto(o, "Valor");
        i.tipo = texto(o, "Tipo", QStringLiteral("S"));
        i.etiqueta = texto(o, "Etiqueta", i.nombre);
        i.formato = texto(o, "Formato");
        r.append(i);
    }
    return r;
}

NodoXml EstadoRed::nodoItems(const QString& nombre, const QList<Item>& items) {
    NodoXml n;
    n.nombre = nombre;
    for (const Item& i : items) {
        NodoXml it;
        it.nombre = QStringLiteral("Item");
        it.agregar(QStringLiteral("Nombre"), i.nombre);
        it.agregar(QStringLiteral("Valor"), i.valor);
        it.agregar(QStringLiteral("Tipo"), i.tipo);
        it.agregar(QStringLiteral("Etiqueta"), i.etiqueta);
        it.agregar(QStringLiteral("Formato"), i.formato);
        n.hijos.append(it);
    }
    return n;
}

std::optional<Falla> EstadoRed::fallaDe(const QJsonValue& v, const QString& operacion) const {
    Falla f;
    if (v.isString()) {
        f.nombre = v.toString();
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        f.nombre = texto(o, "nombre");
        f.op = texto(o, "op");
        for (const char* p : {"ms", "codigo", "elementos", "valor"})
            if (o.contains(QLatin1String(p))) f.parametros.insert(QLatin1String(p), texto(o, p));
    } else {
        return std::nullopt;
    }
    f.veces = 0;
    if (!operacion.isEmpty() && !f.coincide(QString(), operacion)) return std::nullopt;
    return f;
}

std::optional<Falla> EstadoRed::fallaDe(const std::optional<Falla>& f, const QString& operacion) const {
    if (f && f->coincide(QString(), operacion)) return f;
    return std::nullopt;
}

bool EstadoRed::credencialesValidas(const NodoXml* s) const {
    if (!credenciales_) return true;
    if (!s) return false;
    for (const char* c : {"Entidad", "Usuario", "Clave"})
        if (s->textoDe(QLatin1String(c)) != texto(*credenciales_, c)) return false;
    return true;
}

namespace {
// A payment names its key type ("Telefono", "NISE", ...) where a query gives
// its code; both find the same bill.
QString codigoTipoLlave(const QString& tipoLlave) {
    static const QHash<QString, QString> codigos{{QStringLiteral("Factura"), QStringLiteral("3")},
                                                 {QStringLiteral("Localizacion"), QStringLiteral("4")},
                                                 {QStringLiteral("NISE"), QStringLiteral("5")},
                                                 {QStringLiteral("Telefono"), QStringLiteral("7")},
                                                 {QStringLiteral("Red"), QStringLiteral("8")}};
    return codigos.value(tipoLlave, tipoLlave);
}
} // namespace

int EstadoRed::buscarFactura(const QString& servicio, const QString& tipoLlaveDado,
                             const QString& llave) const {
    const QString tipoLlave = codigoTipoLlave(tipoLlaveDado);
    for (int i = 0; i < facturas_.size(); ++i) {
        const Factura& f = facturas_[i];
        if (f.servicio == servicio && f.llave == llave && (tipoLlave.isEmpty() || f.tipoLlave == tipoLlave))
            return i;
    }
    return -1;
}

EstadoRed::Pago* EstadoRed::buscarPago(const QString& referencia) {
    for (Pago& p : pagos_)
        if (!referencia.isEmpty() && p.referencia == referencia) return &p;
    return nullptr;
}

QStringList EstadoRed::salidasNumericas(const QString& op) {
    if (op == QLatin1String("ProcesoGeneral"))
        return {QStringLiteral("Servicio"),  QStringLiteral("Telefono"),    QStringLiteral("Monto"),
                QStringLiteral("Documento"), QStringLiteral("Recibo"),      QStringLiteral("Comision"),
                QStringLiteral("Saldo"),     QStringLiteral("ErrorCodigo"), QStringLiteral("RecargaEstado")};
    if (op == QLatin1String("ConsultarServicio"))
        return {QStringLiteral("ErrorCodigo"), QStringLiteral("Monto")};
    if (op == QLatin1String("PagarServicio") || op == QLatin1String("ReconsultaServicio"))
        return {QStringLiteral("Servicio"), QStringLiteral("ErrorCodigo"), QStringLiteral("Monto"),
                QStringLiteral("Comision")};
    if (op == QLatin1String("ReversarServicio"))
        return {QStringLiteral("Servicio"), QStringLiteral("ErrorCodigo"), QStringLiteral("Monto")};
    return {QStringLiteral("ErrorCodigo")};
}

EstadoRed::Resultado EstadoRed::procesoGeneral(const NodoXml& op, const QString& espacio) {
    const NodoXml vacio;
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
    r.fecha = hoy();
    QString codigo, descripcion, detalle, saldo;
    std::optional<Falla> falla;

    if (!credencialesValidas(op.hijo(QStringLiteral("Seguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
        r.estado = 5;
        detalle = descripcion;
    } else if (operacion == QLatin1String("Recarga")) {
        const QJsonObject tel = telefonos_.value(telefono).toObject();
        if (tel.contains(QLatin1String("falla")))
            falla = fallaDe(tel.value(QLatin1String("falla")), QStringLiteral("ProcesoGeneral"));
        bool montoOk = false;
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
            r.estado = tel.contains(QLatin1String("estado")) ? estadoDe(tel.value(QLatin1String("estado")))
                                                             : estadoPorDefecto_;
            r.estadoReconsulta = tel.contains(QLatin1String("estadoReconsulta"))
                                     ? estadoDe(tel.value(QLatin1String("estadoReconsulta")))
                                     : r.estado;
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
            codigo = texto(tel, "errorCodigo", codigo);
            descripcion = texto(tel, "errorDes", descripcion);
            r.recibo = QString::number(siguienteRecibo_++);
            r.serie = QStringLiteral("A%1").arg(r.servicio);
            r.transProveedor = QStringLiteral("TP%1").arg(r.recibo);
            r.comision = formatearMonto(monto * Escala * comisionBp_ / 10000);
            if (r.estado == 2) saldo_ -= monto * Escala;
            detalle = texto(tel, "detalle", detalleEstado(r.estado));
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
            const QJsonObject tel = telefonos_.value(h.telefono).toObject();
            if (tel.contains(QLatin1String("falla")))
                falla = fallaDe(tel.value(QLatin1String("falla")), QStringLiteral("ProcesoGeneral"));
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

    NodoXml a = respuesta(QStringLiteral("ProcesoGeneral"), espacio);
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
    if (r.estado) a.agregar(QStringLiteral("RecargaEstado"), QString::number(*r.estado));
    a.agregar(QStringLiteral("RecargaDetalle"), detalle);
    return {a, falla};
}

EstadoRed::Resultado EstadoRed::consultarServicio(const NodoXml& op, const QString& espacio) {
    const NodoXml vacio;
    const NodoXml* is = op.hijo(QStringLiteral("InfoServicio"));
    if (!is) is = &vacio;
    const QString servicio = is->textoDe(QStringLiteral("Servicio"));
    const QString tipoLlave = is->textoDe(QStringLiteral("TipoLlave"));
    const QString llave = is->textoDe(QStringLiteral("Llave"));

    NodoXml a = respuesta(QStringLiteral("ConsultarServicio"), espacio);
    NodoXml info;
    info.nombre = QStringLiteral("infoServicios");
    QString codigo, descripcion;
    std::optional<Falla> falla;
    const int i = buscarFactura(servicio, tipoLlave, llave);
    const Factura* f = i >= 0 ? &facturas_[i] : nullptr;
    if (f) falla = fallaDe(f->falla, QStringLiteral("ConsultarServicio"));

    if (!credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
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
        sc.hijos.append(nodoItems(QStringLiteral("InfoServicioAdicional"), f->infoAdicional));
        NodoXml recibos;
        recibos.nombre = QStringLiteral("Recibos");
        for (const Recibo& r : f->recibos) {
            if (r.pagado) continue;
            NodoXml rn;
            rn.nombre = QStringLiteral("Recibo");
            rn.agregar(QStringLiteral("LlavePago"), r.llavePago);
            rn.agregar(QStringLiteral("Numero"), r.numero);
            rn.agregar(QStringLiteral("Nombre"), f->nombre);
            rn.agregar(QStringLiteral("Moneda"), f->moneda);
            rn.agregar(QStringLiteral("Monto"), r.monto);
            rn.hijos.append(nodoItems(QStringLiteral("Adicional"), r.adicional));
            recibos.hijos.append(rn);
        }
        const bool hay = !recibos.hijos.isEmpty();
        sc.hijos.append(recibos);
        info.hijos.append(sc);
        codigo = hay ? QStringLiteral("00") : QStringLiteral("08");
        descripcion = hay ? QStringLiteral("Consulta exitosa") : QStringLiteral("No hay recibos pendientes");
    }
    a.agregar(QStringLiteral("Servicio"), f ? f->servicio : servicio);
    a.agregar(QStringLiteral("TipoLlave"), f ? f->tipoLlave : tipoLlave);
    a.agregar(QStringLiteral("Llave"), f ? f->llave : llave);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDes"), descripcion);
    // Left empty on purpose: items here would come before the customer's
    // "Nombre", and the module takes the first element of a name.
    a.hijos.append(nodoItems(QStringLiteral("InfoAdicional"), {}));
    a.hijos.append(info);
    return {a, falla};
}

EstadoRed::Resultado EstadoRed::pagarServicio(const NodoXml& op, const QString& espacio) {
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
    std::optional<Falla> falla = f ? fallaDe(f->falla, QStringLiteral("PagarServicio")) : std::nullopt;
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
    if (!credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
    } else if (f && !f->errorCodigo.isEmpty()) {
        codigo = f->errorCodigo;
        descripcion = f->errorDes;
    } else if (ri < 0) {
        codigo = QStringLiteral("09");
        descripcion = QStringLiteral("El recibo no está pendiente de pago");
    } else if (leerMonto(total) != leerMonto(f->recibos[ri].monto)) {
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
        p.fecha = ahora();
        p.adicional = r.adicional + r.adicionalPago;
        p.factura = fi;
        p.recibo = ri;
        pagos_.append(p);
        codigo = QStringLiteral("00");
        descripcion = QStringLiteral("Pago aplicado correctamente");
    }
    NodoXml a = respuesta(QStringLiteral("PagarServicio"), espacio);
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
    a.hijos.append(nodoItems(QStringLiteral("Adicional"), p.adicional));
    return {a, falla};
}

EstadoRed::Resultado EstadoRed::reversarServicio(const NodoXml& op, const QString& espacio) {
    const NodoXml vacio;
    const NodoXml* is = op.hijo(QStringLiteral("InfoServicio"));
    if (!is) is = &vacio;
    const QString servicio = is->textoDe(QStringLiteral("Servicio"));
    const QString llave = is->textoDe(QStringLiteral("Llave"));
    const QString referencia = is->textoDe(QStringLiteral("Referencia"));

    Pago* p = buscarPago(referencia);
    if (p && p->servicio != servicio) p = nullptr;
    std::optional<Falla> falla;
    if (p && p->factura >= 0)
        falla = fallaDe(facturas_[p->factura].falla, QStringLiteral("ReversarServicio"));
    else if (const int fi = buscarFactura(servicio, {}, llave); fi >= 0)
        falla = fallaDe(facturas_[fi].falla, QStringLiteral("ReversarServicio"));

    QString codigo, descripcion, fecha;
    if (!credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
    } else if (!p) {
        codigo = QStringLiteral("15");
        descripcion = QStringLiteral("Referencia no encontrada");
    } else if (p->reversado) {
        codigo = QStringLiteral("14");
        descripcion = QStringLiteral("La transacción ya fue reversada");
    } else {
        p->reversado = true;
        if (p->factura >= 0) facturas_[p->factura].recibos[p->recibo].pagado = false;
        codigo = QStringLiteral("00");
        descripcion = QStringLiteral("Reversión aplicada correctamente");
        fecha = ahora();
    }
    NodoXml a = respuesta(QStringLiteral("ReversarServicio"), espacio);
    a.agregar(QStringLiteral("Servicio"), servicio);
    a.agregar(QStringLiteral("Llave"), p ? p->llave : llave);
    a.agregar(QStringLiteral("Monto"), p ? p->monto : QString());
    a.agregar(QStringLiteral("Referencia"), referencia);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDes"), descripcion);
    a.agregar(QStringLiteral("FechaReversion"), fecha);
    a.hijos.append(nodoItems(QStringLiteral("Adicional"), p ? p->adicional : QList<Item>{}));
    return {a, falla};
}

EstadoRed::Resultado EstadoRed::reconsultaServicio(const NodoXml& op, const QString& espacio) {
    const QString servicio = op.textoDe(QStringLiteral("Servicio"));
    const QString referencia = op.textoDe(QStringLiteral("Referencia"));
    Pago* p = buscarPago(referencia);
    if (p && p->servicio != servicio) p = nullptr;
    std::optional<Falla> falla;
    if (p && p->factura >= 0)
        falla = fallaDe(facturas_[p->factura].falla, QStringLiteral("ReconsultaServicio"));

    QString codigo, descripcion;
    if (!credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
        codigo = QStringLiteral("10");
        descripcion = QStringLiteral("Credenciales inválidas");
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
    NodoXml a = respuesta(QStringLiteral("ReconsultaServicio"), espacio);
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
    a.hijos.append(nodoItems(QStringLiteral("Adicional"), p ? p->adicional : QList<Item>{}));
    a.agregar(QStringLiteral("Estado"),
              p ? (p->reversado ? QStringLiteral("Reversado") : QStringLiteral("Aplicado")) : QString());
    return {a, falla};
}

// The day's list of bill payments. Fecha is the payment day, dd/MM/yyyy
// (empty: every day); Confirmadas "S" leaves out reversed payments (any other
// text lists them too, with estado "R"); CodigoServicio empty lists every
// service.
EstadoRed::Resultado EstadoRed::transaccionesServicio(const NodoXml& op, const QString& espacio) {
    const QString servicio = op.textoDe(QStringLiteral("CodigoServicio"));
    const bool soloConfirmadas = op.textoDe(QStringLiteral("Confirmadas")) == QLatin1String("S");
    const QString fechaPedida = op.textoDe(QStringLiteral("Fecha"));
    const QDate dia = QDate::fromString(fechaPedida, QStringLiteral("dd/MM/yyyy"));
    NodoXml lista;
    lista.nombre = QStringLiteral("transacciones");
    QString codigo = QStringLiteral("00"), descripcion = QStringLiteral("Consulta exitosa");
    if (!credencialesValidas(op.hijo(QStringLiteral("InfoSeguridad")))) {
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
    NodoXml a = respuesta(QStringLiteral("TransaccionesServicio"), espacio);
    a.agregar(QStringLiteral("ErrorCodigo"), codigo);
    a.agregar(QStringLiteral("ErrorDes"), descripcion);
    a.agregar(QStringLiteral("totalTransacciones"), QString::number(lista.hijos.size()));
    a.hijos.append(lista);
    return {a, std::nullopt};
}
