#pragma once
// Everything an operation runs on, headless: a throwaway demo-shop database
// whose CONFIG points at a network simulator of its own, the data module
// connected as at start-up, this computer's terminal settings loaded for the
// user "ana", a fixed clock and the session over them. The scripted cashier
// answers for the page. Tests that use it depend on redixo-netsim.
#include "BaseDePrueba.h"
#include "CajeroGuionado.h"
#include "SimuladorRed.h"
#include "common/Reloj.h"
#include "data/Terminal.h"
#include "sesion/Sesion.h"

#include <memory>

class SesionDePrueba {
public:
    // The moment the clock shows: 12/12/2026 10:30:00 unless set. The network
    // plays `datosRed` (sim/README.md), the demo network unless set.
    explicit SesionDePrueba(const QDateTime& ahora = QDateTime(QDate(2026, 12, 12), QTime(10, 30)),
                            const QString& datosRed = QStringLiteral(REDIXO_SOURCE_DIR
                                                                     "/sim/data/demo.json"));
    ~SesionDePrueba();

    BaseDePrueba base;
    SimuladorRed red;
    std::unique_ptr<ModuloDePrueba> modulo; // the data module and its cashier
    Terminal terminal;
    RelojFijo reloj;
    std::unique_ptr<Sesion> sesion;

    TRDatos& datos() { return modulo->d; }
    CajeroGuionado& cajero() { return modulo->cajero; }
};
