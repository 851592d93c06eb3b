// The row click and the second-step button: which rows enable it for what,
// and that it never acts on a list or a row it was not set for.
#include "ApoyoCobro.h"
#include "billpay/SeleccionRecibo.h"
#include "data/TRDatos.h"

namespace {
// One journal row, listed alone in the receipt list; returns its number.
QString listarFila(SesionDePrueba& s, const QString& valores) {
    s.base.sql(QStringLiteral(
                   "insert into SERVICIOS_REDIXO (COD_SERVICIO, LLAVE, NOMBRE, MONTO, PERIODO, COD_ERROR, "
                   "TIPO_TRANSACCION, FECHA_TRANSACCION) values (%1, '2026-12-12'); commit;")
                   .arg(valores));
    const QString n = s.base
                          .sql(QStringLiteral(
                              "set heading off; select max(CONSECUTIVO_TRANSACCION) from SERVICIOS_REDIXO;"))
                          .trimmed();
    ConjuntoDatos& lista = s.datos().TFiltraServicios;
    lista.cerrar();
    lista.setSelect(
        QStringLiteral("select * from SERVICIOS_REDIXO where CONSECUTIVO_TRANSACCION = %1").arg(n));
    lista.abrir();
    return n;
}
} // namespace

TEST(SeleccionRecibo, TablaDeFilas) {
    SesionDePrueba s;
    const struct {
        const char* caso;
        QString valores; // COD_SERVICIO, LLAVE, NOMBRE, MONTO, PERIODO, COD_ERROR, TIPO_TRANSACCION
        bool reversion;
        const char* texto; // caption afterwards ("Revertir" as it was, for the rows that set none)
        bool habilitado;
        bool panel; // the panel shows the row
    } casos[] = {
        {"consulta para pagar", QStringLiteral("'25', '1', 'A', '1500', '201403', '00', 'CnsltPago'"), false,
         "Pagar", true, true},
        {"consulta para pagar, en reversión",
         QStringLiteral("'25', '1', 'A', '1500', '201403', '00', 'CnsltPago'"), true, "Pagar", true, true},
        {"pago, reversión", QStringLiteral("'25', '1', 'A', '1500', '201403', '00', 'Pago'"), true,
         "Revertir", true, true},
        {"pago, reconsulta", QStringLiteral("'25', '1', 'A', '1500', '201403', '00', 'Pago'"), false,
         "Reconsultar", true, true},
        {"éxito escrito 0", QStringLiteral("'25', '1', 'A', '1500', '201403', '0', 'CnsltPago'"), false,
         "Revertir", false, true},
        {"pago rechazado", QStringLiteral("'25', '1', 'A', '1500', '201403', '09', 'Pago'"), true, "Revertir",
         false, true},
        {"una Consulta", QStringLiteral("'25', '1', 'A', '1500', '201403', '00', 'Consulta'"), false,
         "Revertir", false, true},
        {"una Reconsulta", QStringLiteral("'25', '1', 'A', '1500', '201403', '00', 'Reconsulta'"), false,
         "Revertir", false, true},
        {"sin nombre", QStringLiteral("'25', '1', null, '1500', '201403', '00', 'CnsltPago'"), false,
         "Revertir", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        listarFila(s, c.valores);
        PedidoCobro p;
        p.reciboSeleccionado = Recibo::deLaLista(s.datos().TFiltraServicios, 0);
        p.estado.modoReversion = c.reversion;
        // A caption no row below would set, so "unchanged" shows.
        p.estado.boton = {BotonCobro::Accion::Revertir, true, true};
        const ResultadoCobro r = SeleccionRecibo(*s.sesion, s.cajero()).ejecutar(p);
        EXPECT_EQ(r.estado.boton.texto(), QString::fromLatin1(c.texto));
        EXPECT_EQ(r.estado.boton.habilitado, c.habilitado);
        EXPECT_TRUE(r.estado.boton.visible); // never changed here
        EXPECT_EQ(r.estado.panel.aNombreDe, c.panel ? QStringLiteral("A") : PanelCliente::kSinValor);
        if (c.panel) {
            EXPECT_EQ(r.estado.panel.telDoc, QStringLiteral("1"));
            EXPECT_EQ(r.estado.panel.periodo, QStringLiteral("201403"));
            EXPECT_EQ(r.estado.panel.monto, QStringLiteral("¢1,500.00"));
        }
    }
    EXPECT_TRUE(s.cajero().avisos.empty());

    // A row whose amount is not a number: told, and nothing can be sent for it.
    listarFila(s, QStringLiteral("'25', '1', 'A', '12a', '201403', '00', 'CnsltPago'"));
    PedidoCobro p;
    p.reciboSeleccionado = Recibo::deLaLista(s.datos().TFiltraServicios, 0);
    p.estado.boton = {BotonCobro::Accion::Pagar, true, true};
    const ResultadoCobro r = SeleccionRecibo(*s.sesion, s.cajero()).ejecutar(p);
    EXPECT_FALSE(r.estado.boton.habilitado);
    ASSERT_EQ(s.cajero().avisos.size(), 2u);
    EXPECT_EQ(s.cajero().avisos[0].titulo, QStringLiteral("Recibo no encontrado"));
    EXPECT_EQ(s.cajero().avisos[0].icono, Icono::Error);
    EXPECT_EQ(s.cajero().avisos[0].texto,
              QStringLiteral("No se encontraron transacciones con la llave ingresada.\r\n"
                             "Verifique la llave, o la fecha de la transacción."));
    EXPECT_EQ(
        s.cajero().lineas.last(),
        QStringLiteral("12/12/26 10:30:00 - Error de conexión, no se puede continuar con la operación"));
    EXPECT_TRUE(s.cajero().avisos[1].texto.contains(QStringLiteral("12a")));
}

// A button enabled for one list never acts on another: a new first step
// disables it until a row of the new list is clicked.
TEST(SegundoPaso, BotonDeOtraLista) {
    SesionDePrueba s;
    PaginaCobro p(s);
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    ASSERT_TRUE(p.estado.boton.habilitado);
    const struct {
        const char* caso;
        int operacion;
        const char* llave;
    } casos[] = {{"otra consulta", PedidoCobro::Consulta, "22224444"},
                 {"otro pago", PedidoCobro::Pago, "22224444"},
                 {"reversión sin pagos", PedidoCobro::Reversion, "22224444"},
                 {"reconsulta sin pagos", PedidoCobro::Reconsulta, "22224444"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
        p.clic();
        ASSERT_TRUE(p.estado.boton.habilitado);
        p.procesar(c.operacion, PedidoCobro::TelefoniaICE, QString::fromLatin1(c.llave));
        EXPECT_FALSE(p.estado.boton.habilitado);
    }
    // A key refused before any lookup leaves the list, and the button, as they were.
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QStringLiteral("22223333"));
    p.clic();
    p.procesar(PedidoCobro::Pago, PedidoCobro::TelefoniaICE, QString());
    EXPECT_TRUE(p.estado.boton.habilitado);
}

// The current row moved by keyboard after the click (onto a receipt the
// network refused): the second step pays the receipt that was clicked, the
// one the panel shows, once.
TEST(SegundoPaso, FilaMovidaConElTeclado) {
    SesionDePrueba s;
    PaginaCobro p(s);
    s.base.sql(QStringLiteral(
        "insert into SERVICIOS_REDIXO (COD_SERVICIO, TIPO_LLAVE, LLAVE, NOMBRE, MONTO, "
        "COD_ERROR, LLAVE_PAGO, TIPO_TRANSACCION, FECHA_TRANSACCION) values ('27', '5', "
        "'1234567', 'PEDRO JIMENEZ ROJAS', '23415.75', '01', '27-1234567-201403', 'CnsltPago', "
        "'2026-12-12'); commit;"));
    p.procesar(PedidoCobro::Pago, PedidoCobro::Electricidad, QStringLiteral("1234567"), 2);
    ASSERT_EQ(filasDeLaLista(s), 2);
    const QList<Fila> consultas = filasDiario(s.base, QStringLiteral("CnsltPago"));
    const int buena = filaDeLaLista(s, consultas[1].value("CONSECUTIVO_TRANSACCION"));
    p.clic(buena);
    ASSERT_TRUE(p.estado.boton.habilitado);
    s.datos().TFiltraServicios.irA(1 - buena);
    p.segundoPaso();
    const QJsonArray pagos = peticiones(s.red, QStringLiteral("PagarServicio"));
    ASSERT_EQ(pagos.size(), 1);
    EXPECT_EQ(campoPeticion(pagos[0], QStringLiteral("LlavePago")), QStringLiteral("27-1234567-201403"));
    EXPECT_EQ(filasDiario(s.base, QStringLiteral("Pago")).value(0).value("COD_ERROR"), QStringLiteral("00"));
}
