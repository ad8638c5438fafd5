#pragma once
// Registering an in-process server library with the class registry through its own
// exported DllRegisterServer / DllUnregisterServer.

#include "comtypes.h"

#include <QString>

// Loads the library at path (it stays loaded until the process ends) and calls the
// exported entry point named entry. CO_E_DLLNOTFOUND when it does not load,
// CO_E_ERRORINDLL when it lacks the entry, both with the reason in *error; otherwise
// the entry's own answer.
HRESULT CallServerEntry(const QString& path, const char* entry, QString* error = nullptr);
