/*
 * Shows a report in Qt's modal print preview. The report is laid out once, and one painter draws
 * every page onto the preview's printer whenever the dialog asks for a repaint. A toolbar action
 * writes the same layout to a PDF file. A panel under the preview lists what the template has that
 * this report leaves out, together with the pictures the painter could not read.
 */
#include "VistaPreviaReporte.h"

#include "PintorReporte.h"
#include "common/Errores.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

void VistaPreviaReporte::mostrar(const Reporte& reporte) {
    const MaquetaReporte maqueta(reporte);
    const PintorReporte pintor(maqueta);
    // An empty report is titled "Reporte". Otherwise the title is the file's name without its last
    // suffix, e.g. "ventas.diario.rep" gives "ventas.diario"; the suggested PDF name reuses it.
    const QString nombre =
        reporte.vacio() ? QStringLiteral("Reporte") : QFileInfo(reporte.archivo()).completeBaseName();

    // The system's default printer; the paper is the template's until the
    // cashier picks another in the page setup.
    QPrinter impresora(QPrinter::HighResolution);
    // With the full page, the painter's origin is the paper's corner rather than the printable
    // area's; the first page's format is the starting paper.
    impresora.setFullPage(true);
    impresora.setPageLayout(maqueta.formato(0));
    impresora.setDocName(nombre);

    QPrintPreviewDialog dialogo(&impresora, padre_);
    dialogo.setWindowTitle(QStringLiteral("Vista previa - %1").arg(nombre));
    // The lambdas capture the layout, the painter and the name by reference; these stay alive
    // because exec below blocks until the dialog closes. false keeps whatever paper the cashier
    // chose in the page setup.
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo, [&](QPrinter* p) {
        try {
            pintor.imprimir(*p, false);
        } catch (const ErrorRedIxo& e) {
            QMessageBox::warning(&dialogo, QStringLiteral("Reporte"), e.texto());
        }
    });

    // The export button is added only when the dialog has a toolbar child; without one the preview
    // still works, only with no PDF button.
    if (auto* barra = dialogo.findChild<QToolBar*>()) {
        barra->addSeparator();
        QAction* pdf = barra->addAction(QStringLiteral("Exportar a PDF"));
        pdf->setObjectName(QStringLiteral("accExportarPdf"));
        pdf->setToolTip(QStringLiteral("Guardar el reporte como PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialogo, [&] {
            const QString ruta = QFileDialog::getSaveFileName(
                &dialogo, QStringLiteral("Exportar a PDF"),
                QDir::home().filePath(nombre + QStringLiteral(".pdf")), QStringLiteral("PDF (*.pdf)"));
            // An empty path means the save dialog was cancelled, so nothing is written.
            if (ruta.isEmpty()) return;
            try {
                exportarPdf(maqueta, ruta);
            } catch (const ErrorRedIxo& e) {
                QMessageBox::warning(&dialogo, QStringLiteral("Exportar a PDF"), e.texto());
            }
        });
    }
    // What the template has that this report does not show, told to whoever
    // looks at it: which object and why.
    QStringList omitidos = reporte.omitidos();
    omitidos << pintor.avisos();
    // The panel needs the dialog's layout to be placed in; without a layout the list is not shown.
    if (!omitidos.isEmpty() && dialogo.layout()) {
        auto* panel = new QWidget(&dialogo);
        panel->setObjectName(QStringLiteral("panelOmitidos"));
        auto* capa = new QVBoxLayout(panel);
        capa->setContentsMargins(6, 4, 6, 4);
        // A single item reads "algo"; more read e.g. "3 cosas", with the inner arg filled first.
        auto* titulo =
            new QLabel(QStringLiteral("La plantilla tiene %1 que este reporte no muestra:")
                           .arg(omitidos.size() == 1 ? QStringLiteral("algo")
                                                     : QStringLiteral("%1 cosas").arg(omitidos.size())),
                       panel);
        titulo->setStyleSheet(QStringLiteral("font-weight: bold; color: #8a4b00;"));
        auto* lista = new QPlainTextEdit(QStringLiteral("• ") + omitidos.join(QStringLiteral("\n• ")), panel);
        lista->setObjectName(QStringLiteral("listaOmitidos"));
        lista->setReadOnly(true);
        lista->setAccessibleName(QStringLiteral("Objetos de la plantilla que no se muestran"));
        // Fits up to five lines plus 14 pixels of margin: 3 items give 3 line spacings + 14, while
        // 8 items stop at 5 and scroll.
        lista->setMaximumHeight(lista->fontMetrics().lineSpacing() * std::min<int>(int(omitidos.size()), 5) +
                                14);
        titulo->setBuddy(lista);
        capa->addWidget(titulo);
        capa->addWidget(lista);
        dialogo.layout()->addWidget(panel);
    }
    dialogo.exec();
}
