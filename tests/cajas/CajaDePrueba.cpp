// One till as a process of its own, for the tests that run several tills on
// one database at once: it attaches through a datos.ini, runs one operation
// on a session of its own, and writes what the cashier was told to standard
// output, one line each ("aviso|title|text", "pregunta|text", "resultado|...").
// Questions are answered Yes.
//
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA reconsultar-recarga VOUCHER
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA pagar LLAVE
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA recargar TELEFONO
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA reconsultar-pago LLAVE
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA revertir LLAVE
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA serie RECARGAS:PAGOS:CAJA
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA asentar CUANTOS:PRIMERO
//   redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA arrancar -
//
// It prints "listo" when it is ready to move money and waits until the file
// BARRERA exists, so that the test can let every till go at the same moment.
// "asentar" writes CUANTOS top-up cash entries, vouchers PRIMERO onwards, of
// 100 colones plus the entry's number; "arrancar" only starts (the computer's
// PUERTOS row is made then: REDIXO_COMPUTADORA names the computer).
#include "billpay/PedidoCobro.h"
#include "billpay/ProcesarCobro.h"
#include "billpay/SegundoPasoCobro.h"
#include "billpay/SeleccionRecibo.h"
#include "common/Cajero.h"
#include "common/Reloj.h"
#include "data/Terminal.h"
#include "modulo/DatosModulo.h"
#include "sesion/Sesion.h"
#include "topup/VentaRecarga.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {
void linea(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    std::fputs(t.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class CajeroConsola : public Cajero {
public:
    void aviso(Icono, const QString& titulo, const QString& texto) override {
        linea(QStringLiteral("aviso|") + titulo + QLatin1Char('|') + texto);
    }
    bool pregunta(const QString&, const QString& texto) override {
        linea(QStringLiteral("pregunta|") + texto);
        return true;
    }
    void detalle(const QString&) override {}
    void limpiarDetalle() override {}
    void aspectoDetalle(Aspecto) override {}
};

void esperar(const QString& barrera) {
    linea(QStringLiteral("listo"));
    for (int i = 0; i < 60000 && !QFile::exists(barrera); ++i)
        QThread::msleep(1);
}
} // namespace

int correr(QCoreApplication& app);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // What escapes an operation would reach the window's error report; here
    // it is one more line for the test to read.
    try {
        return correr(app);
    } catch (const std::exception& e) {
        linea(QStringLiteral("excepcion|") + QString::fromUtf8(e.what()));
        return 3;
    }
}

int correr(QCoreApplication& app) {
    const QStringList a = app.arguments();
    if (a.size() != 8) {
        std::fputs("uso: redixo-caja-prueba INI USUARIO AHORA PUERTO BARRERA OPERACION ARGUMENTO\n", stderr);
        return 2;
    }
    CajeroConsola cajero;
    DatosModulo datos(a[1]);
    if (!datos.conectar(cajero)) return 2;
    datos.abrirConjuntos();
    const QString& operacion = a[6];
    if (operacion == QLatin1String("arrancar")) esperar(a[5]);
    Terminal terminal;
    RelojFijo reloj(QDateTime::fromString(a[3], Qt::ISODate));
    Sesion sesion(datos, terminal, &reloj);
    sesion.abrirPara(a[2]);
    terminal.PuertoTicket = a[4];

    // A bill operation of the key on its first receipt listed; the second step
    // runs once the barrier falls, and its panel's status is the result.
    const auto cobrar = [&](int tipo, bool mostrarBoton) {
        PedidoCobro p;
        p.operacion = tipo;
        p.servicio = PedidoCobro::TelefoniaICE;
        p.llave = a[7];
        p.estado = ProcesarCobro(sesion, cajero).ejecutar(p).estado;
        p.reciboSeleccionado = Recibo::deLaLista(datos.TFiltraServicios, 0);
        p.estado = SeleccionRecibo(sesion, cajero).ejecutar(p).estado;
        if (mostrarBoton)
            linea(QStringLiteral("boton|%1|%2").arg(p.estado.boton.texto()).arg(p.estado.boton.habilitado));
        esperar(a[5]);
        const ResultadoCobro r = SegundoPasoCobro(sesion, cajero).ejecutar(p);
        linea(QStringLiteral("resultado|%1").arg(r.estado.panel.estado));
    };

    if (operacion == QLatin1String("arrancar")) {
        linea(QStringLiteral("resultado|%1").arg(datos.TPuertos.texto(QStringLiteral("ID"))));
        return 0;
    }
    if (operacion == QLatin1String("asentar")) {
        const int cuantos = a[7].section(QLatin1Char(':'), 0, 0).toInt();
        const qlonglong primero = a[7].section(QLatin1Char(':'), 1, 1).toLongLong();
        esperar(a[5]);
        for (int i = 0; i < cuantos; ++i)
            sesion.caja().GuardarMovimientoCajaDiaria(Dinero::desdeColones(100 + i),
                                                      QStringLiteral("88880000"), primero + i);
        linea(QStringLiteral("resultado|%1").arg(cuantos));
        return 0;
    }
    if (operacion == QLatin1String("reconsultar-recarga")) {
        PedidoRecarga p;
        p.operacion = PedidoRecarga::Reconsulta;
        p.documento = a[7];
        esperar(a[5]);
        const ResultadoRecarga r = VentaRecarga(sesion, cajero).ejecutar(p);
        linea(QStringLiteral("resultado|%1").arg(int(r.desenlace)));
        return 0;
    }
    if (operacion == QLatin1String("recargar")) {
        PedidoRecarga p;
        p.importe = QStringLiteral("1000");
        p.telefono = a[7];
        esperar(a[5]);
        const ResultadoRecarga r = VentaRecarga(sesion, cajero).ejecutar(p);
        linea(QStringLiteral("resultado|%1|%2").arg(int(r.desenlace)).arg(r.comprobante));
        return 0;
    }
    if (operacion == QLatin1String("reconsultar-pago")) {
        // The key's re-query lists its payment (an unknown one first); the
        // second step re-queries or settles it.
        cobrar(PedidoCobro::Reconsulta, false);
        return 0;
    }
    if (operacion == QLatin1String("serie")) {
        // R top-ups to phones 8700CIII and P bill payments of keys 2100CCPP
        // (C: the till's number), one after the other, as a busy till works.
        const QStringList partes = a[7].split(QLatin1Char(':'));
        const int recargas = partes.value(0).toInt(), pagos = partes.value(1).toInt(),
                  n = partes.value(2).toInt();
        esperar(a[5]);
        int bien = 0, mal = 0;
        for (int i = 0; i < recargas; ++i) {
            PedidoRecarga p;
            p.importe = QStringLiteral("1000");
            p.telefono = QString::number(87000000 + n * 1000 + i);
            const ResultadoRecarga r = VentaRecarga(sesion, cajero).ejecutar(p);
            (r.desenlace == ResultadoRecarga::Desenlace::Exitosa ? bien : mal)++;
        }
        for (int j = 0; j < pagos; ++j) {
            PedidoCobro p;
            p.operacion = PedidoCobro::Pago;
            p.servicio = PedidoCobro::TelefoniaICE;
            p.llave = QString::number(21000000 + n * 100 + j);
            ResultadoCobro r = ProcesarCobro(sesion, cajero).ejecutar(p);
            p.estado = r.estado;
            p.reciboSeleccionado = Recibo::deLaLista(datos.TFiltraServicios, 0);
            p.estado = SeleccionRecibo(sesion, cajero).ejecutar(p).estado;
            r = SegundoPasoCobro(sesion, cajero).ejecutar(p);
            (r.estado.panel.estadoVisible ? bien : mal)++;
        }
        linea(QStringLiteral("resultado|%1|%2").arg(bien).arg(mal));
        return 0;
    }
    if (operacion == QLatin1String("revertir")) {
        // Today's payment of the key, reversed; or its unknown reversal settled.
        cobrar(PedidoCobro::Reversion, false);
        return 0;
    }
    if (operacion == QLatin1String("pagar")) {
        cobrar(PedidoCobro::Pago, true);
        return 0;
    }
    return 2;
}
