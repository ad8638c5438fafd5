#include "resourcecatalog.h"

#include <QFile>
#include <QRegularExpression>

QList<CResourceConstant> resourceConstants() {
    QList<CResourceConstant> out;
    QFile header(QStringLiteral(TAVINEL_RESOURCES_HEADER));
    if (!header.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QString text = QString::fromUtf8(header.readAll());
    static const QRegularExpression constant(
        QStringLiteral(R"re(constexpr\s+QLatin1String\s+(k\w+)\s*\{\s*"(:/[^"]+)"\s*\})re"));
    for (auto it = constant.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1), m.captured(2)});
    }
    return out;
}
