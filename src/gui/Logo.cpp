#include "Logo.h"

#include <QImageReader>

QPixmap logoRedIxo(int alto) {
    // The resources live in this static library: they must be registered by hand.
    static const bool registrados = [] {
        Q_INIT_RESOURCE(redixo);
        return true;
    }();
    Q_UNUSED(registrados);
    QImageReader lector(QStringLiteral(":/redixo/logo.svg"));
    const QSize natural = lector.size();
    if (natural.isValid() && natural.height() > 0)
        lector.setScaledSize(
            natural.scaled(natural.width() * alto / natural.height(), alto, Qt::KeepAspectRatio));
    return QPixmap::fromImage(lector.read());
}
