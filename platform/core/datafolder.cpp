#include "datafolder.h"

#include <QDir>
#include <QStandardPaths>

QString TavinelDataFolder() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    const QString folder = docs + QStringLiteral("/Tavinel");
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}
