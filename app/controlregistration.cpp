#include "controlregistration.h"

#include "cocreate.h"
#include "serverentry.h"
#include "ticora_i.h"

#include <QFileInfo>

bool EnsureQuoteControlRegistered(const QString& dir) {
    const QString registered = InprocServerPath(CLSID_QuoteCtl);
    if (!registered.isEmpty() && QFileInfo(registered).isFile())
        return true;
    return SUCCEEDED(CallServerEntry(dir + QStringLiteral("/libticora.so"), "DllRegisterServer"));
}
