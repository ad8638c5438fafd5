#include "jsonfields.h"

#include <cmath>

std::optional<double> CJsonFields::Number(const QJsonValue& v) {
    double d = 0;
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool bOk = false;
        d = v.toString().trimmed().toDouble(&bOk);
        if (!bOk)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<qint64> CJsonFields::Whole(const QJsonValue& v) {
    const auto d = Number(v);
    if (!d || *d < 0 || *d > 9e15)
        return std::nullopt;
    return qint64(std::llround(*d));
}

std::optional<double> CJsonFields::FirstNumber(const QJsonObject& o,
                                               std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const auto d = Number(o.value(QLatin1String(key))))
            return d;
    }
    return std::nullopt;
}
