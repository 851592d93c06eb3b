/*
 * Reads the JSON data file once into datos_ and rebuilds typed records from it on every call, so
 * each accessor returns fresh copies that ignore any change the services made since. Each field
 * accepts a string or a number through texto and has its own default when absent; money texts
 * become ten-thousandths through leerMonto. The static helpers supply the shared clock, the Item
 * lists and answer elements of the XML replies, and the choice of which attached fault applies to
 * an operation.
 */
#include "DatosRed.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// A text of the file: a string as it is, a number without decimals.
std::optional<QString> textoSiHay(const QJsonObject& o, const char* clave) {
    // Any other JSON type, null included, counts as absent. A number is written without decimals
    // and is rounded, so 12.7 becomes "13".
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
    return std::nullopt;
}

QString texto(const QJsonObject& o, const char* clave, const QString& porDefecto = {}) {
    return textoSiHay(o, clave).value_or(porDefecto);
}

std::optional<int> estadoDe(const QJsonValue& v) {
    if (v.isDouble()) return v.toInt();
    // A non-numeric string yields 0, as QString::toInt does on failure; an empty string, like
    // null, gives no state.
    if (v.isString() && !v.toString().isEmpty()) return v.toString().toInt();
    return std::nullopt; // null: the answer carries no state
}

// A missing or non-array value yields an empty list. Tipo defaults to "S" and Etiqueta defaults to
// the item's own Nombre.
QList<DatosRed::Item> items(const QJsonValue& v) {
    QList<DatosRed::Item> r;
    for (const QJsonValue& iv : v.toArray()) {
        const QJsonObject o = iv.toObject();
        DatosRed::Item i;
        i.nombre = texto(o, "Nombre");
        i.valor = texto(o, "Valor");
        i.tipo = texto(o, "Tipo", QStringLiteral("S"));
        i.etiqueta = texto(o, "Etiqueta", i.nombre);
        i.formato = texto(o, "Formato");
        r.append(i);
    }
    return r;
}

// A fault attached to a phone or a bill: its name alone, or an object with
// "nombre", "op" and the fault's parameters. It serves every request it matches.
std::optional<Falla> leerFalla(const QJsonValue& v) {
    Falla f;
    if (v.isString()) {
        f.nombre = v.toString();
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        f.nombre = texto(o, "nombre");
        f.op = texto(o, "op");
        // Only these four keys are copied as parameters, each as text, so a number such as 1500 is
        // kept as "1500".
        for (const char* p : {"ms", "codigo", "elementos", "valor"})
            if (o.contains(QLatin1String(p))) f.parametros.insert(QLatin1String(p), texto(o, p));
    } else {
        // Any other value, an absent key included, means the record has no fault.
        return std::nullopt;
    }
    f.veces = 0;
    return f;
}

} // namespace

// error must not be null and is written only on failure. After a failure, datos_ and the other
// members keep what the previous load set.
bool DatosRed::cargar(const QString& ruta, QString* error) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no se puede leer %1: %2").arg(ruta, f.errorString());
        return false;
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &e);
    // A top-level array is refused even though it is valid JSON, because every key read here lives
    // in an object.
    if (doc.isNull() || !doc.isObject()) {
        *error = QStringLiteral("%1 no es un objeto JSON válido: %2 (posición %3)")
                     .arg(ruta, e.errorString())
                     .arg(e.offset);
        return false;
    }
    datos_ = doc.object();
    proveedor_ = texto(datos_, "proveedor", QStringLiteral("http://ws.redixo.cr"));
    // estricto is true when the key is absent or not a boolean.
    estricto_ = datos_.value(QLatin1String("estricto")).toBool(true);
    // Reset on every load, so a file without a "credenciales" object turns the check off instead
    // of keeping an older file's credentials.
    credenciales_.reset();
    if (datos_.value(QLatin1String("credenciales")).isObject())
        credenciales_ = datos_.value(QLatin1String("credenciales")).toObject();
    return true;
}

bool DatosRed::credencialesValidas(const NodoXml* s) const {
    // With no credentials in the file, every request passes, even one with no security node.
    // Otherwise all three texts must equal the file's.
    if (!credenciales_) return true;
    if (!s) return false;
    for (const char* c : {"Entidad", "Usuario", "Clave"})
        if (s->textoDe(QLatin1String(c)) != texto(*credenciales_, c)) return false;
    return true;
}

QJsonObject DatosRed::recargas() const {
    return datos_.value(QLatin1String("recargas")).toObject();
}

qint64 DatosRed::saldoInicial() const {
    // The default "250000" becomes 2500000000 ten-thousandths, and a text that leerMonto refuses
    // gives 0.
    return leerMonto(texto(recargas(), "saldo", QStringLiteral("250000"))).value_or(0);
}

qint64 DatosRed::comisionBp() const {
    // Percent times 100, so "5" gives 500 and "2.5" gives 250; a non-numeric text gives 0.
    return qRound64(texto(recargas(), "comisionPorcentaje", QStringLiteral("5")).toDouble() * 100);
}

// A phone the file does not name gets "estadoPorDefecto" and nothing else.
DatosRed::Telefono DatosRed::telefono(const QString& numero) const {
    const QJsonObject rec = recargas();
    const QJsonObject tel = rec.value(QLatin1String("telefonos")).toObject().value(numero).toObject();
    Telefono t;
    // The phone's own estado is used first, then estadoPorDefecto, then 2. An explicit null at
    // either level leaves the state unset.
    if (tel.contains(QLatin1String("estado")))
        t.estado = estadoDe(tel.value(QLatin1String("estado")));
    else if (rec.contains(QLatin1String("estadoPorDefecto")))
        t.estado = estadoDe(rec.value(QLatin1String("estadoPorDefecto")));
    else
        t.estado = 2;
    // Without its own estadoReconsulta, a re-query reports the same state as the top-up.
    t.estadoReconsulta = tel.contains(QLatin1String("estadoReconsulta"))
                             ? estadoDe(tel.value(QLatin1String("estadoReconsulta")))
                             : t.estado;
    t.errorCodigo = textoSiHay(tel, "errorCodigo");
    t.errorDes = textoSiHay(tel, "errorDes");
    t.detalle = textoSiHay(tel, "detalle");
    t.falla = leerFalla(tel.value(QLatin1String("falla")));
    return t;
}

QHash<QString, DatosRed::Recarga> DatosRed::comprobantesPrevios() const {
    QHash<QString, Recarga> r;
    const QJsonObject previos = recargas().value(QLatin1String("comprobantesPrevios")).toObject();
    for (auto it = previos.begin(); it != previos.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Recarga c;
        c.documento = it.key();
        c.telefono = texto(o, "telefono");
        c.servicio = texto(o, "servicio", QStringLiteral("1"));
        c.monto = texto(o, "monto", QStringLiteral("1000"));
        c.vendedor = texto(o, "vendedor");
        c.fecha = texto(o, "fecha", hoy());
        // These defaults come from the voucher key: voucher "500" gets transProveedor "TP500" and
        // recibo "500".
        c.transProveedor = texto(o, "transProveedor", QStringLiteral("TP") + it.key());
        c.recibo = texto(o, "recibo", it.key());
        c.serie = texto(o, "serie", QStringLiteral("A"));
        c.comision = texto(o, "comision", QStringLiteral("0.00"));
        // This field has no default, so a voucher without estado has no state.
        c.estado = estadoDe(o.value(QLatin1String("estado")));
        c.estadoReconsulta = o.contains(QLatin1String("estadoReconsulta"))
                                 ? estadoDe(o.value(QLatin1String("estadoReconsulta")))
                                 : c.estado;
        r.insert(c.documento, c);
    }
    return r;
}

QList<DatosRed::Factura> DatosRed::facturas() const {
    QList<Factura> r;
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
        // An error object with a codigo makes queries and payments of this bill answer with that
        // code instead of its receipts.
        const QJsonObject err = o.value(QLatin1String("error")).toObject();
        f.errorCodigo = texto(err, "codigo");
        f.errorDes = texto(err, "descripcion");
        f.falla = leerFalla(o.value(QLatin1String("falla")));
        for (const QJsonValue& rv : o.value(QLatin1String("recibos")).toArray()) {
            const QJsonObject ro = rv.toObject();
            Recibo b;
            b.llavePago = texto(ro, "llavePago");
            b.numero = texto(ro, "numero");
            b.monto = texto(ro, "monto");
            b.adicional = items(ro.value(QLatin1String("adicional")));
            b.adicionalPago = items(ro.value(QLatin1String("adicionalPago")));
            // Only receipts left unpaid are listed by a query and accepted by a payment.
            b.pagado = ro.value(QLatin1String("pagado")).toBool(false);
            f.recibos.append(b);
        }
        r.append(f);
    }
    return r;
}

// Payments made before start; one without "fechaPago" is dated now.
QList<DatosRed::Pago> DatosRed::pagos() const {
    QList<Pago> r;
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
        r.append(p);
    }
    return r;
}

qint64 DatosRed::referenciaInicial() const {
    // Falls back to 700001 when the key is absent or is not an integer.
    return datos_.value(QLatin1String("referenciaInicial")).toInteger(700001);
}

// The network's clock: the machine's, or the fixed moment REDIXO_SIM_AHORA
// gives ("yyyy-MM-ddTHH:mm:ss"), so a till whose own clock is fixed meets a
// network that dates its payments on the same day.
QDateTime DatosRed::momento() {
    // Read once per process, so changing the variable later has no effect. An unset or unparseable
    // value gives an invalid QDateTime, and the machine's clock is used instead.
    static const QDateTime fijo =
        QDateTime::fromString(qEnvironmentVariable("REDIXO_SIM_AHORA"), Qt::ISODate);
    return fijo.isValid() ? fijo : QDateTime::currentDateTime();
}

QString DatosRed::hoy() {
    return momento().date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString DatosRed::ahora() {
    return momento().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// "12500", "12500.5", "12500.00" (up to four decimals, '.' only) to ten-thousandths.
std::optional<qint64> DatosRed::leerMonto(const QString& texto) {
    // Accepts up to twelve integer digits and up to four decimals; signs, commas and exponents
    // fail. For "12500.5" the decimals are padded to "5000", giving 12500 * 10000 + 5000 =
    // 125005000. "12500." is also accepted, with zero decimals.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{0,4}))?$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString dec = (m.captured(2) + QStringLiteral("0000")).left(4);
    return m.captured(1).toLongLong() * Escala + dec.toLongLong();
}

// Each Item child carries all five fields, including empty ones.
NodoXml DatosRed::nodoItems(const QString& nombre, const QList<Item>& items) {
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

// The answer element of an operation, with the service's namespace as default.
NodoXml DatosRed::respuesta(const QString& operacion, const QString& espacio) {
    NodoXml r;
    r.nombre = operacion + QStringLiteral("Response");
    r.espacioNombres = espacio;
    return r;
}

// The fault the file attaches to a phone or key, when it applies to this operation.
std::optional<Falla> DatosRed::fallaPara(const std::optional<Falla>& f, const QString& operacion) {
    // Passes an empty first argument and the operation to the fault's coincide check; an absent
    // fault stays absent.
    if (f && f->coincide(QString(), operacion)) return f;
    return std::nullopt;
}
