/*
 * Builds a dialog with a day picker, Conciliar and Imprimir buttons, a status label and two
 * read-only tables. Conciliar runs a ConciliacionDia for the picked day inside protegido while an
 * Ocupado marker is held, and shows each reported step in the status label. On success it fills
 * both tables and keeps the result, and Imprimir passes that kept result to emitirConciliacion. A
 * reconciliation error goes to the label and to an error message, and leaves the previous result
 * and the Imprimir state as they were.
 */
#include "DialogoCierreDia.h"

#include "Guardia.h"
#include "Ocupado.h"
#include "common/Cajero.h"
#include "common/FormatoRegional.h"
#include "conciliacion/DocumentoConciliacion.h"
#include "sesion/Sesion.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Cierre del Día");

// The last `estiradas` columns share the width left; the others fit their contents.
QTableWidget* tabla(QWidget* padre, const QStringList& columnas, const QString& nombre, int estiradas) {
    // Starts with no rows; mostrar sets the row count for each result.
    auto* t = new QTableWidget(0, int(columnas.size()), padre);
    t->setHorizontalHeaderLabels(columnas);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With seven columns and estiradas 2, i runs over 5 and 6, so Detalle and Qué hacer stretch;
    // with 0 the loop does nothing and every column fits its contents.
    for (int i = int(columnas.size()) - estiradas; i < int(columnas.size()); ++i)
        t->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
    t->setWordWrap(true);
    t->setAccessibleName(nombre);
    return t;
}

// The tooltip repeats the text, so a text the column cuts off can still be read; numbers are
// right-aligned.
QTableWidgetItem* celda(const QString& texto, bool numero = false) {
    auto* i = new QTableWidgetItem(texto);
    i->setToolTip(texto);
    if (numero) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}
} // namespace

DialogoCierreDia::DialogoCierreDia(Sesion& sesion, Cajero& dialogos, QWidget* parent)
    : QDialog(parent), sesion_(sesion), dialogos_(dialogos) {
    setWindowTitle(kTitulo);
    setObjectName(QStringLiteral("DialogoCierreDia"));
    resize(840, 520);
    auto* etiqueta = new QLabel(QStringLiteral("Día:"), this);
    dia_ = new QDateEdit(this);
    dia_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dia_->setCalendarPopup(true);
    dia_->setAccessibleName(QStringLiteral("Día a conciliar"));
    dia_->setObjectName(QStringLiteral("dtpDiaCierre"));
    // Today comes from the session's clock and is also the picker's maximum, so a future day
    // cannot be chosen.
    const QDate hoy = sesion_.reloj().hoy();
    dia_->setMaximumDate(hoy);
    dia_->setDate(hoy);
    etiqueta->setBuddy(dia_);
    conciliar_ = new QPushButton(QStringLiteral("Conciliar"), this);
    conciliar_->setObjectName(QStringLiteral("btnConciliar"));
    // Default button: Enter in the dialog runs the reconciliation.
    conciliar_->setDefault(true);
    conciliar_->setToolTip(
        QStringLiteral("Compara lo que Red Ixó dice del día con el historial y la caja diaria, y reconsulta las "
                       "recargas sin verificar"));
    imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir_->setObjectName(QStringLiteral("btnImprimirCierre"));
    // Stays disabled until a reconciliation succeeds; before that, ultima_ is empty.
    imprimir_->setEnabled(false);
    imprimir_->setToolTip(QStringLiteral("La conciliación en la vista previa, para imprimirla o guardarla en PDF"));
    estado_ = new QLabel(QStringLiteral("Concilie el día antes de cerrar la caja."), this);
    estado_->setWordWrap(true);
    estado_->setObjectName(QStringLiteral("lbEstadoCierre"));
    estado_->setAccessibleName(QStringLiteral("Estado de la conciliación"));
    diferencias_ = tabla(this,
                         {QStringLiteral("Diferencia"), QStringLiteral("Servicio"), QStringLiteral("Referencia"),
                          QStringLiteral("Llave"), QStringLiteral("Monto"), QStringLiteral("Detalle"),
                          QStringLiteral("Qué hacer")},
                         QStringLiteral("Diferencias"), 2);
    diferencias_->setObjectName(QStringLiteral("gridDiferencias"));
    totales_ = tabla(this,
                     {QStringLiteral("Servicio"), QStringLiteral("Operación"), QStringLiteral("Cantidad"),
                      QStringLiteral("Monto")},
                     QStringLiteral("Totales del día"), 0);
    totales_->setObjectName(QStringLiteral("gridTotales"));

    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta);
    arriba->addWidget(dia_);
    arriba->addWidget(conciliar_);
    arriba->addWidget(imprimir_);
    arriba->addStretch();
    arriba->addWidget(cerrar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(arriba);
    l->addWidget(estado_);
    l->addWidget(diferencias_, 3);
    l->addWidget(totales_, 2);

    connect(conciliar_, &QPushButton::clicked, this, &DialogoCierreDia::btnConciliarClick);
    connect(imprimir_, &QPushButton::clicked, this, &DialogoCierreDia::btnImprimirClick);
}

void DialogoCierreDia::btnConciliarClick() {
    // A click that arrives while an operation is already busy is ignored instead of starting a
    // second run.
    if (Ocupado::activo()) return;
    protegido([&] {
        Ocupado ocupado;
        ConciliacionDia conciliacion(sesion_);
        // Each step the reconciliation reports replaces the status text, followed by
        // Ocupado::repintar.
        conciliacion.setAlAvanzar([this](const QString& paso) {
            estado_->setText(paso + QStringLiteral("..."));
            Ocupado::repintar();
        });
        try {
            const ConciliacionDelDia c = conciliacion.ejecutar(dia_->date());
            // The tables are filled before ultima_ is replaced, so if mostrar throws, the previous
            // result is still the one Imprimir prints.
            mostrar(c);
            ultima_ = c;
            imprimir_->setEnabled(true);
        } catch (const ErrorConciliacion& e) {
            estado_->setText(e.texto());
            dialogos_.aviso(Icono::Error, kTitulo, e.texto());
        }
    });
}

void DialogoCierreDia::btnImprimirClick() {
    // Does nothing until a reconciliation has succeeded.
    if (!ultima_) return;
    protegido([&] { emitirConciliacion(sesion_, *ultima_, dialogos_); });
}

void DialogoCierreDia::mostrar(const ConciliacionDelDia& c) {
    const QString dia = FormatoRegional::actual().fecha(c.dia);
    // For example, three differences give "<day>: 3 diferencia(s). Cada una dice qué hacer."; an
    // empty list gives the text that everything matches.
    QString estado = c.cuadra() ? QStringLiteral("%1: sin diferencias. Red Ixó, el historial y la caja diaria "
                                                 "coinciden.")
                                      .arg(dia)
                                : QStringLiteral("%1: %2 diferencia(s). Cada una dice qué hacer.")
                                      .arg(dia)
                                      .arg(c.diferencias.size());
    // Reconsulted recharges are appended to the status, separated by "; ".
    if (!c.liquidadas.isEmpty())
        estado += QStringLiteral(" Recargas reconsultadas: ") + c.liquidadas.join(QStringLiteral("; "));
    estado_->setText(estado);

    // The row count is set before the seven cells of each row; setItem replaces the items left by
    // the previous result.
    diferencias_->setRowCount(int(c.diferencias.size()));
    for (int i = 0; i < c.diferencias.size(); ++i) {
        const DiferenciaDia& d = c.diferencias[i];
        diferencias_->setItem(i, 0, celda(nombreClase(d.clase)));
        diferencias_->setItem(i, 1, celda(d.servicio));
        diferencias_->setItem(i, 2, celda(d.referencia));
        diferencias_->setItem(i, 3, celda(d.llave));
        diferencias_->setItem(i, 4, celda(d.monto.formatear(), true));
        diferencias_->setItem(i, 5, celda(d.detalle));
        diferencias_->setItem(i, 6, celda(d.queHacer));
    }
    // Rows grow to fit the wrapped texts, since word wrap is on.
    diferencias_->resizeRowsToContents();

    totales_->setRowCount(int(c.totales.size()));
    for (int i = 0; i < c.totales.size(); ++i) {
        const TotalDia& t = c.totales[i];
        totales_->setItem(i, 0, celda(t.servicio));
        totales_->setItem(i, 1, celda(t.operacion));
        totales_->setItem(i, 2, celda(QString::number(t.cantidad), true));
        totales_->setItem(i, 3, celda(t.monto.formatear(), true));
    }
}
