// The GUI tests' own entry point: offscreen platform, the module's application
// object (Spanish buttons, error report around every event), crash records and
// the single-instance socket in a folder of this run, never the user's.
#include "AplicacionRedIxo.h"
#include "fallos/RegistroFallos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir privado;
    qputenv("XDG_RUNTIME_DIR", privado.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", (privado.path() + QStringLiteral("/state")).toLocal8Bit());
    RegistroFallos::instalar();
    AplicacionRedIxo app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests run in a fresh copy of this program, not a fork of a process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
