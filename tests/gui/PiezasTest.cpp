/*
 * Tests three small GUI pieces on their own. CapturarConstruccion takes what follows the last dot
 * of a version string. Standard message-box buttons must show Spanish captions. Ocupado is a
 * scoped busy state: it sets the wait cursor, drops clicks and keys, and lets repaints through
 * until the last guard ends.
 */
#include "ApoyoGui.h"
#include "CapturarConstruccion.h"
#include "Ocupado.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

TEST(CapturarConstruccion, LoQueSigueAlUltimoPunto) {
    const struct {
        const char* version;
        const char* construccion;
    } casos[] = {
        {"2.0.0.2", "2"}, {"2.0.0.15", "15"}, {"2.0.0.", ""}, {"7", "7"}, {"", ""}, {"1.2.3.4.5678", "5678"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(CapturarConstruccion(QString::fromLatin1(c.version)), QString::fromLatin1(c.construccion));
    }
    EXPECT_EQ(CapturarConstruccion(), QStringLiteral("3")); // this build: 2.0.0.3
}

// Standard buttons speak Spanish whatever the desktop's language.
TEST(Traducciones, BotonesEstandarEnEspanol) {
    QMessageBox caja(QMessageBox::Question, QStringLiteral("Atención"), QStringLiteral("¿Seguro?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    auto texto = [&](QMessageBox::StandardButton b) {
        // The ampersands are removed so the check does not depend on which letter carries the
        // keyboard shortcut.
        return caja.button(b)->text().remove(QLatin1Char('&'));
    };
    EXPECT_EQ(texto(QMessageBox::Yes), QStringLiteral("Sí"));
    EXPECT_EQ(texto(QMessageBox::No), QStringLiteral("No"));
    EXPECT_EQ(texto(QMessageBox::Ok), QStringLiteral("Aceptar"));
}

// While busy: the busy cursor, paint events go through, clicks are dropped (not
// queued for later); afterwards the window takes input again.
TEST(Ocupado, SinEntradaMientrasTrabaja) {
    QPushButton boton(QStringLiteral("Procesar"));
    boton.show();
    int clics = 0;
    QObject::connect(&boton, &QPushButton::clicked, [&] { ++clics; });
    {
        Ocupado ocupado;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTest::mouseClick(&boton, Qt::LeftButton);
        QTest::keyClick(&boton, Qt::Key_Space);
        Ocupado::repintar();
        {
            // Ending this inner guard must neither restore the cursor nor clear the busy state
            // while the outer guard still lives, as the next two checks require.
            Ocupado anidado; // an operation inside another keeps one cursor
        }
        EXPECT_TRUE(Ocupado::activo());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(clics, 0);
    EXPECT_FALSE(Ocupado::activo());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(&boton, Qt::LeftButton);
    EXPECT_EQ(clics, 1);
}
