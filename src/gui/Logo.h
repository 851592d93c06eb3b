#pragma once
#include <QPixmap>

// The network's logo at the given height, drawn from the SVG at that size (sharp
// at any scale).
QPixmap logoRedIxo(int alto);
