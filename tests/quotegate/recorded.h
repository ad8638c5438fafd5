#pragma once

// The recorded upstream replies kept beside the tests.

#include <QFile>
#include <QString>

inline QByteArray Recorded(const char* pszName) {
    QFile file(QStringLiteral(QUOTEGATE_TEST_DATA "/") + QLatin1String(pszName));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("recorded reply %s is missing", pszName);
    return file.readAll();
}
