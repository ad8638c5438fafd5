#pragma once
// The library as a whole: its count of objects and server locks, where it lives,
// its registration scripts and pictures.

#include "comtypes.h"

#include <QPixmap>
#include <QString>

class CTicoraModule {
public:
    static void Lock();
    static void Unlock();
    static long LockCount();

    // The full path of the library file, as it was loaded.
    static QString ModulePath();
    // A registration script of the library's resources ("QuoteCtl" or "TypeLib").
    static QString Script(const QString& name);
    // Icon 1 at 32 or 16 pixels.
    static QPixmap Icon(int size);

    // Applies both scripts for this library; false with the reason on failure.
    static HRESULT RegisterServer(bool doRegister, QString* error = nullptr);
};
