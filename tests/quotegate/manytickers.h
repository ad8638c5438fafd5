#pragma once

#include <QByteArray>

// "T0,T1,...": a SYMBOLS value of n tickers.
inline QByteArray ManyTickers(int n) {
    QByteArray s;
    for (int i = 0; i < n; ++i)
        s += (i ? QByteArrayLiteral(",T") : QByteArrayLiteral("T")) + QByteArray::number(i);
    return s;
}
