#pragma once
// Files of the portfolio layout built by hand, and small file helpers for the
// document tests.

#include "bytebuilder.h"

#include <QFile>

namespace docfixtures {

inline QByteArray version(double v = 1.0) {
    return ByteBuilder().f64(v);
}

// A ticker record with only the ticker set and the given purchase and sale dates.
inline QByteArray record(const char* ticker, qint32 purchaseStatus = 0, double purchase = 0.0,
                         qint32 saleStatus = 0, double sale = 0.0) {
    ByteBuilder b;
    b.str(ticker).f64(0).f64(0).date(purchaseStatus, purchase).f64(0).f64(0).date(saleStatus, sale);
    for (int i = 0; i < 10; ++i)
        b.f64(0);
    b.date(0, 0).i32(0).f64(0).f64(0).date(0, 0).str("").str("").i32(0);
    return b;
}

inline QByteArray portfolio(const char* name, double cash, const QList<QByteArray>& holdings = {},
                            const QList<QByteArray>& history = {}, const char* reserved = "") {
    ByteBuilder b;
    b.raw(version()).str(reserved).str(name).f64(cash).i32(qint32(holdings.size()));
    for (const QByteArray& r : holdings)
        b.raw(r);
    b.i32(qint32(history.size()));
    for (const QByteArray& r : history)
        b.raw(r);
    return b;
}

// A portfolio with no records whose name is stored as the given bytes (prefix included).
inline QByteArray withStoredName(const QByteArray& storedName, double cash = 1) {
    return ByteBuilder().raw(version()).u8(0).raw(storedName).f64(cash).i32(0).i32(0);
}

inline QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace docfixtures
