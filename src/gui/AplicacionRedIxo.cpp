#include "AplicacionRedIxo.h"

#include "ReporteErrores.h"

#include <QLibraryInfo>

AplicacionRedIxo::AplicacionRedIxo(int& argc, char** argv) : QApplication(argc, argv) {
    // The class part of WM_CLASS comes from the application name: "RedIxo" is how
    // the desktop (and the .desktop file's StartupWMClass) knows the window.
    setApplicationName(QStringLiteral("RedIxo"));
    setApplicationVersion(QStringLiteral(REDIXO_VERSION));
    setDesktopFileName(QStringLiteral("redixo"));
    // "Sí", "No", "Aceptar" whatever the desktop's language: the cashier's texts are Spanish.
    if (traduccionQt_.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&traduccionQt_);
}

bool AplicacionRedIxo::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        ReporteErrores::reportarActual();
    }
    return false;
}
