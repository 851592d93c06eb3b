// The grid's model over a real data set: a posted edit repaints its row.
#include "ModeloConjunto.h"
#include "BaseDePrueba.h"
#include "data/TRDatos.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ModeloConjunto, RepintaLaFilaQueSePublica) {
    BaseDePrueba base;
    base.sql(
        QStringLiteral("insert into TRANSACCIONES_RED_IXO(TIPO_TRANSACCION, TELEFONO) values('grilla', 1); "
                       "insert into TRANSACCIONES_RED_IXO(TIPO_TRANSACCION, TELEFONO) values('grilla', 2); "
                       "commit;"));
    ModuloDePrueba m(base);
    ConjuntoDatos& t = m.d.TTransacciones;
    t.cerrar();
    t.setSelect(QStringLiteral(
        "select * from TRANSACCIONES_RED_IXO where TIPO_TRANSACCION = 'grilla' order by TELEFONO"));
    t.abrir();
    ModeloConjunto modelo(t, {{QStringLiteral("TIPO_TRANSACCION"), QStringLiteral("Tipo")},
                              {QStringLiteral("TELEFONO"), QStringLiteral("Teléfono")}});
    while (modelo.canFetchMore({}))
        modelo.fetchMore({});
    ASSERT_EQ(modelo.rowCount(), 2);

    std::vector<std::pair<int, int>> repintadas; // first row, last column
    QObject::connect(&modelo, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) {
                         EXPECT_EQ(a.row(), b.row());
                         repintadas.emplace_back(a.row(), b.column());
                     });
    t.irA(1);
    t.editar();
    t.asignar(QStringLiteral("TELEFONO"), 88776655);
    t.publicar();
    ASSERT_EQ(repintadas.size(), 1u);
    EXPECT_EQ(repintadas[0], std::make_pair(1, 1));
    EXPECT_EQ(modelo.data(modelo.index(1, 1)).toString().toStdString(), "88776655");
    EXPECT_EQ(modelo.data(modelo.index(0, 1)).toString().toStdString(), "1");
}
