#pragma once
// The bench's own harness: each case times the module's way and its floor (the
// same work with the bare libraries) alternately in one run, several times,
// and keeps the medians, so the ratio survives a noisy shared machine.
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

struct Cifra {
    Cifra(QString c, double m = 0, double p = 0, double objetivo = 0)
        : caso(std::move(c)), moduloMs(m), pisoMs(p), meta(objetivo) {}
    QString caso;
    double moduloMs = 0;
    double pisoMs = 0;
    double meta = 0;    // the ratio the case must stay under
    QString memoria;    // peak memory where it matters, as text
    QString nota;       // what the row measured, when it needs saying
    bool medida = true; // false: the case did not run (nota says why)
    double razon() const { return pisoMs > 0 ? moduloMs / pisoMs : 0; }
};

inline double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double milisegundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// `preparar`, when given, runs untimed before each module run and each floor
// run (putting the database back, say). One warm-up of each is not counted.
inline void medir(Cifra& c, int repeticiones, const std::function<void()>& modulo,
                  const std::function<void()>& piso, const std::function<void()>& preparar = {}) {
    std::vector<double> m, p;
    for (int i = -1; i < repeticiones; ++i) {
        if (preparar) preparar();
        const double tm = milisegundos(modulo);
        if (preparar) preparar();
        const double tp = milisegundos(piso);
        if (i < 0) continue;
        m.push_back(tm);
        p.push_back(tp);
    }
    c.moduloMs = mediana(m);
    c.pisoMs = mediana(p);
}

// Resident and peak resident memory of this process, in KiB.
struct Memoria {
    long residente = 0;
    long pico = 0;
};
Memoria memoriaProceso();
