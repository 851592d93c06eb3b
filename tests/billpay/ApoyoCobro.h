#pragma once
// What the bill-operation tests share: the page as the workflows see it (the
// state it keeps between steps, its form, its grid's current row), the journal
// and the ledger read back through isql, and a ticket port that keeps every
// cycle (a stand-in lp appending to one file), so a receipt and the drawer
// pulse after it can both be compared.
#include "SesionDePrueba.h"
#include "billpay/PedidoCobro.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

using Fila = QMap<QString, QString>; // column -> value as isql prints it; "<null>" for NULL

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
void PrintTo(const Fila& f, std::ostream* os);
// Equal rows; otherwise the columns that differ.
::testing::AssertionResult mismaFila(const Fila& real, const Fila& esperada);

// Rows of a table as isql lists them, in the order of `orden`.
QList<Fila> filas(const BaseDePrueba& base, const QString& tabla, const QString& donde,
                  const QString& orden = QStringLiteral("1"), const QString& columnas = QStringLiteral("*"));
// Rows of SERVICIOS_REDIXO of one type, oldest first.
QList<Fila> filasDiario(const BaseDePrueba& base, const QString& tipoTransaccion);
// Every bill-payment entry (code 9) of the ledger, oldest first.
QList<Fila> asientosServicios(const BaseDePrueba& base);

// `real` as it should read: every column NULL but the key (copied) and the
// ones given. Compared whole, a column written by mistake shows up too.
Fila esperada(const Fila& real, std::initializer_list<std::pair<const char*, const char*>> valores);

// Journal columns and their values as isql prints them.
using Columnas = std::vector<std::pair<const char*, const char*>>;
// The same, from a set the rows share and the row's own (these win).
Fila esperada(const Fila& real, const Columnas& comunes,
              std::initializer_list<std::pair<const char*, const char*>> propias);

// The items the demo network (sim/data/demo.json) gives alike on every
// telephone bill, and on every electricity bill, as a payment or a re-query
// journals them.
extern const Columnas kCargosTelefonoDemo;
extern const Columnas kLecturasElectricidadDemo;
// The demo bills 25-22223333-201403 and 27-12345678901-201403 as their
// payment (reference 700001) journals them and a reversal copies them: the
// bill's columns only; the outcome, the date and the type are each row's own.
extern const Columnas kPagoTelefonoDemo;
extern const Columnas kPagoElectricidadDemo;

// The index of the receipt-list row with that journal number; -1 when absent.
int filaDeLaLista(SesionDePrueba& s, const QString& consecutivo);

// How many rows the receipt list holds (all fetched; the current row stays).
int filasDeLaLista(SesionDePrueba& s);

// A printer queue whose every job is appended to one file: "lp:CAJA" as the
// terminal's port, with a stand-in lp first on PATH for the life of the object.
class PuertoGrabado {
public:
    explicit PuertoGrabado(Terminal& terminal);
    ~PuertoGrabado();
    QByteArray bytes() const;
    void vaciar();

private:
    QTemporaryDir dir_;
    QByteArray pathAnterior_;
};

QByteArray golden(const char* carpetaYNombre); // under tests/fixtures
QByteArray cajon();                            // the drawer pulse of the demo shop's printer model

// The operations the simulator received, by name ("PagarServicio", ...).
QJsonArray peticiones(const SimuladorRed& red, const QString& operacion);
// The text of a request element (first match by local name) of the request body.
QString campoPeticion(const QJsonValue& peticion, const QString& elemento);

// The "Cobro de Servicios" page as the workflows see it, over a test session.
class PaginaCobro {
public:
    explicit PaginaCobro(SesionDePrueba& s) : s_(s) {}

    // "Procesar" with this form; `tipoLlave` as the key-type box stands.
    ResultadoCobro procesar(int operacion, int servicio, const QString& llave, int tipoLlave = 0);
    // A click on row `fila` of the receipt list (the grid moves the current row first).
    ResultadoCobro clic(int fila = 0);
    // The second-step button.
    ResultadoCobro segundoPaso();

    EstadoCobro estado;
    ResultadoCobro ultimo;

private:
    ResultadoCobro guardar(ResultadoCobro r);
    SesionDePrueba& s_;
};

// The bill of the receipt list's current row paid at the network by another
// shop (its key type sent by name); the network's code.
QString pagarEnOtraTienda(SesionDePrueba& s, const QString& tipoLlave);

// A Pago row made today through the page: "Pago" query, click, "Pagar".
// Returns the network's reference of the payment.
QString pagar(SesionDePrueba& s, PaginaCobro& p, int servicio, const QString& llave, int tipoLlave = 0);
