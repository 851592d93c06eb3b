/*
 * Defines the one shared regional format that every caller reads.
 */
#include "FormatoRegional.h"

const FormatoRegional& FormatoRegional::actual() {
    static const FormatoRegional formato;
    return formato;
}
