#pragma once
// The stored network password. The host's configuration program writes
// CONFIG.RED_IXO_PASSWORD as Base64 of a Blowfish CFB-8 ciphertext; the module
// only needs to read it back, the support tool and the tests also write it.
//
// Everything here is bytes: the stored value and the password are Windows-1252
// text, and the caller decides when to turn them into Unicode.
#include <QByteArray>
#include <QByteArrayView>

// The key string every caller passes; it is hashed as its 12 bytes.
inline constexpr char ClaveFijaRedIxo[] = "OgsbcflvZDG!";

// Deciphers `texto` with `pasadas` passes (0 counts as 1, more than 2 as 2, a
// negative count returns `texto` unchanged). Never fails: any input gives some
// bytes, which are neither trimmed nor checked.
//
// Base64 is read leniently, group by group, as the host's values need:
// only complete groups of four characters count, a group yields one byte when
// its third character is '=', two when only its fourth is, three otherwise, and
// a padded group in the middle does not stop the decoding. A character outside
// the Base64 alphabet (or '=' in a group's first two places) counts as the
// value 0 and keeps its place in the group; the host never stores such values,
// and keeping places means the group boundaries depend on the length alone.
QByteArray DesencriptaClave(QByteArrayView clave, QByteArrayView texto, int pasadas);

// The inverse: `pasadas` times (clamped as above) CFB-8 encryption followed by
// standard Base64 with '=' padding. What the host stores is
// EncriptaClave(ClaveFijaRedIxo, password, 1).
QByteArray EncriptaClave(QByteArrayView clave, QByteArrayView plano, int pasadas);
