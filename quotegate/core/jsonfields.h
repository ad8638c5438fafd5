#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Reading the numbers of upstream JSON, which may come as numbers or strings, or be missing or null.
class CJsonFields {
public:
    static std::optional<double> Number(const QJsonValue& v);
    static std::optional<qint64> Whole(const QJsonValue& v);
    // The first of the keys that holds a number.
    static std::optional<double> FirstNumber(const QJsonObject& o, std::initializer_list<const char*> keys);
};
