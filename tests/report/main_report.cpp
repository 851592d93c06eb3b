// The report tests' entry point: a GUI application on the offscreen platform
// (painting text needs fonts, the history page needs widgets); crash records
// of reported errors go to a folder of this run.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir privado;
    qputenv("XDG_RUNTIME_DIR", privado.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", (privado.path() + QStringLiteral("/state")).toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
