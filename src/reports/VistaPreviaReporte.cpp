#include "VistaPreviaReporte.h"

#include "PintorReporte.h"
#include "common/Errores.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

void VistaPreviaReporte::mostrar(const Reporte& reporte) {
    const MaquetaReporte maqueta(reporte);
    const PintorReporte pintor(maqueta);
    const QString nombre =
        reporte.vacio() ? QStringLiteral("Reporte") : QFileInfo(reporte.archivo()).completeBaseName();

    // The system's default printer; the paper is the template's until the
    // cashier picks another in the page setup.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setFullPage(true);
    impresora.setPageLayout(maqueta.formato(0));
    impresora.setDocName(nombre);

    QPrintPreviewDialog dialogo(&impresora, padre_);
    dialogo.setWindowTitle(QStringLiteral("Vista previa - %1").arg(nombre));
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo, [&](QPrinter* p) {
        try {
            pintor.imprimir(*p, false);
        } catch (const ErrorRedIxo& e) {
            QMessageBox::warning(&dialogo, QStringLiteral("Reporte"), e.texto());
        }
    });

    if (auto* barra = dialogo.findChild<QToolBar*>()) {
        barra->addSeparator();
        QAction* pdf = barra->addAction(QStringLiteral("Exportar a PDF"));
        pdf->setObjectName(QStringLiteral("accExportarPdf"));
        pdf->setToolTip(QStringLiteral("Guardar el reporte como PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialogo, [&] {
            const QString ruta = QFileDialog::getSaveFileName(
                &dialogo, QStringLiteral("Exportar a PDF"),
                QDir::home().filePath(nombre + QStringLiteral(".pdf")), QStringLiteral("PDF (*.pdf)"));
            if (ruta.isEmpty()) return;
            try {
                exportarPdf(maqueta, ruta);
            } catch (const ErrorRedIxo& e) {
                QMessageBox::warning(&dialogo, QStringLiteral("Exportar a PDF"), e.texto());
            }
        });
    }
    dialogo.exec();
}
