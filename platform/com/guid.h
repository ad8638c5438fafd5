#pragma once
// Class and interface identifiers in their registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include "comtypes.h"

#include <QString>

// Upper-case hexadecimal digits, with braces.
QString GuidToString(REFGUID guid);
// Accepts the form above with or without braces, any case; false for anything else.
bool GuidFromString(QStringView text, GUID* guid);

size_t qHash(const GUID& guid, size_t seed = 0) noexcept;
