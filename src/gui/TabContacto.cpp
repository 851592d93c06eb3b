/*
 * Fills the contact page once, at construction: the logo, the main account label and a two-column
 * table of bank label and account number built from a fixed array. The "Otras Cuentas" button only
 * makes that table visible. setUsuario and setConstruccion rewrite their labels with a fixed
 * prefix each time they are called.
 */
#include "TabContacto.h"
#include "ui_TabContacto.h"

#include "Logo.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace {
// Sample data: plausible accounts of the network operator, not real ones. The
// operator's own numbers replace these before a release to shops.
const char* const kCuentaPrincipal = "CR63010200009312345678";

// One table row: the bank label for column 0 and the account text for column 1, both decoded as
// UTF-8 in the constructor.
struct Cuenta {
    const char* banco;
    const char* cuenta;
};
// The table rows follow this order, and the row count is taken from the array's size, so adding an
// entry needs no other change.
const Cuenta kOtrasCuentas[] = {
    {"BCR Colones", "001-0284561-3"},
    {"BCR Dólares", "001-0284562-1"},
    {"BCR IBAN Colones", "CR05015201001028456130"},
    {"BCR IBAN Dólares", "CR83015201001028456212"},
    {"BN Colones", "100-01-000-215487-6"},
    {"BN Dólares", "100-02-000-603391-4"},
    {"BN IBAN Colones", "CR21015100010012154876"},
    {"BN IBAN Dólares", "CR49015100020026033914"},
    {"Bancredito Colones", "2013-0045871-2"},
    {"Bancredito Dólares", "2023-0012395-8"},
    {"Lafise Colones", "10-0417325-01"},
    {"Lafise Dólares", "10-0417325-02"},
    {"Citi Bank Colones", "2-01-042781-7"},
    {"Citi Bank Dólares", "2-02-042781-5"},
    {"Promerica Colones", "10000004587213"},
    {"Promerica Dólares", "20000004587221"},
    {"Improsa Colones", "101-31-5478-01"},
    {"Improsa Dólares", "101-32-5478-02"},
    {"Banco Nacional Colones", "15100010012154876"},
    {"Banco Nacional Dólares", "15100020026033914"},
    {"Banco de Costa Rica Colones", "15201001028456130"},
    {"Banco de Costa Rica Dólares", "15201001028456212"},
    {"BAC Dólares", "930124578"},
    {"BAC IBAN Dólares", "CR82010200009301245781"},
};
} // namespace

TabContacto::TabContacto(QWidget* parent) : QWidget(parent) {
    ui = std::make_unique<Ui::TabContacto>();
    ui->setupUi(this);
    ui->imgLogoContacto->setPixmap(logoRedIxo(96));
    // The main account holds only ASCII letters and digits, so Latin-1 decoding gives the same
    // text as UTF-8 would.
    ui->lbCuenta->setText(QStringLiteral("Cuenta: ") + QString::fromLatin1(kCuentaPrincipal));
    // One row per entry: 24 with the array as it stands.
    ui->lvCuentas->setRowCount(static_cast<int>(std::size(kOtrasCuentas)));
    int fila = 0;
    for (const Cuenta& c : kOtrasCuentas) {
        // The table widget owns the items handed to setItem and deletes them with itself.
        ui->lvCuentas->setItem(fila, 0, new QTableWidgetItem(QString::fromUtf8(c.banco)));
        ui->lvCuentas->setItem(fila, 1, new QTableWidgetItem(QString::fromUtf8(c.cuenta)));
        ++fila;
    }
    // Both columns get a fixed width of 233 pixels, and rows get a default height of 22.
    ui->lvCuentas->setColumnWidth(0, 233);
    ui->lvCuentas->setColumnWidth(1, 233);
    ui->lvCuentas->verticalHeader()->setDefaultSectionSize(22);
    connect(ui->btnOtrasCuentas, &QPushButton::clicked, this, &TabContacto::mostrarOtrasCuentas);
}

void TabContacto::mostrarOtrasCuentas() {
    ui->lvCuentas->setVisible(true);
}

void TabContacto::setUsuario(const QString& usuarioRed) {
    ui->lbUsuario->setText(QStringLiteral("Usuario: ") + usuarioRed);
}

void TabContacto::setConstruccion(const QString& construccion) {
    ui->lblConstruccion->setText(QStringLiteral("Construcción ") + construccion);
}

// Defined here, where Ui::TabContacto is complete, because the unique_ptr needs the full type to
// delete it.
TabContacto::~TabContacto() = default;
