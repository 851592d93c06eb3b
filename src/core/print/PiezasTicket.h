#pragma once
// Bytes every ticket shares.
#include "Alineacion.h"
#include "CanalTicket.h"

#include <QByteArray>

namespace PiezasTicket {
// The receipt printer's default table (code page 437) prints 9B as the cent
// sign, which stands for colones.
inline constexpr char kSignoColon = '\x9B';
inline const QByteArray kGuiones(kAnchoTicket, '-');
inline const QByteArray kIguales(kAnchoTicket, '=');

// Nine lines of one space to bring the last text past the cutter, then ESC i.
inline void avanceYCorte(CanalTicket& canal) {
    for (int i = 0; i < 9; ++i)
        canal.linea(" ");
    canal.linea("\x1B\x69");
}
} // namespace PiezasTicket
