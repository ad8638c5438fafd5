#include "controlregistration.h"

#include "cocreate.h"
#include "registryhive.h"
#include "serverentry.h"
#include "ticora_i.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace app {
namespace {

struct DamagedRegistry {
    QString error; // why it cannot be read; empty when it can
    QString aside; // where it was moved; empty when it could not be moved
};

// A class registry that cannot be read is moved out of the way, so the control can
// be registered in a new one, and the damaged file is kept for a look.
DamagedRegistry SetDamagedRegistryAside() {
    DamagedRegistry d;
    CRegistryHive hive;
    if (hive.Load(&d.error))
        return d;
    const QString aside = hive.Path() + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::rename(hive.Path(), aside))
        d.aside = aside;
    return d;
}

} // namespace
} // namespace app

bool EnsureQuoteControlRegistered(const QString& dir, QString* notice) {
    if (notice)
        notice->clear();
    const app::DamagedRegistry damaged = app::SetDamagedRegistryAside();
    if (!damaged.error.isEmpty() && damaged.aside.isEmpty()) {
        if (notice)
            *notice =
                damaged.error + QStringLiteral(" It could not be moved aside, so no quotes can be fetched.");
        return false;
    }
    bool ok = true;
    const QString registered = InprocServerPath(CLSID_QuoteCtl);
    if (registered.isEmpty() || !QFileInfo(registered).isFile())
        ok = SUCCEEDED(CallServerEntry(dir + QStringLiteral("/libticora.so"), "DllRegisterServer"));
    if (notice && !damaged.error.isEmpty()) {
        *notice = damaged.error +
                  (ok ? QStringLiteral(" It was kept as %1 and the quote control was registered again.")
                      : QStringLiteral(" It was kept as %1; the quote control could not be registered again, "
                                       "so no quotes can be fetched."))
                      .arg(damaged.aside);
    }
    return ok;
}
