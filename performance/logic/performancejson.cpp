#include "performancejson.h"

#include "moneyrounding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace performance {
namespace {

// What each figure is, for how it is printed: money to the cent, rates to 1e-10, so that sums
// like 17.011999999999944 read 17.01. The keys of the report at every level; others stay as they are.
enum class Kind { Money, Rate };
const std::pair<const char16_t*, Kind> kFigureKinds[] = {
    {u"value", Kind::Money},         {u"invested", Kind::Money},
    {u"realised", Kind::Money},      {u"unrealised", Kind::Money},
    {u"dividends", Kind::Money},     {u"interest", Kind::Money},
    {u"commissions", Kind::Money},   {u"irr", Kind::Rate},
    {u"ttwror", Kind::Rate},         {u"ttwror_annualised", Kind::Rate},
    {u"irr_annualised", Kind::Rate},
};

QJsonObject RoundFigures(const QJsonObject& in) {
    QJsonObject out = in;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it.value().isObject()) {
            it.value() = RoundFigures(it.value().toObject());
            continue;
        }
        if (!it.value().isDouble())
            continue;
        for (const auto& [key, kind] : kFigureKinds) {
            if (it.key() == QStringView(key))
                it.value() = RoundedTo(it.value().toDouble(), kind == Kind::Money ? 1e2 : 1e10);
        }
    }
    return out;
}

} // namespace
} // namespace performance

QJsonObject FiguresToJson(const Figures& f) {
    QJsonObject o;
    o.insert(QStringLiteral("value"), f.value);
    o.insert(QStringLiteral("invested"), f.invested);
    const auto orNull = [](const std::optional<double>& v) {
        return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
    };
    o.insert(QStringLiteral("irr"), orNull(f.irr));
    o.insert(QStringLiteral("irr_annualised"), orNull(f.irrAnnualised));
    o.insert(QStringLiteral("ttwror"), f.ttwror);
    o.insert(QStringLiteral("ttwror_annualised"), orNull(f.ttwrorAnnualised));
    o.insert(QStringLiteral("realised"), f.realised);
    o.insert(QStringLiteral("unrealised"), f.unrealised);
    o.insert(QStringLiteral("dividends"), f.dividends);
    o.insert(QStringLiteral("interest"), f.interest);
    o.insert(QStringLiteral("commissions"), f.commissions);
    return o;
}

QByteArray ReportToJson(const PerformanceReport& r, const QMap<QString, QStringList>& missing,
                        const QJsonObject& more) {
    QJsonObject o = FiguresToJson(r.total);
    o.insert(QStringLiteral("from"), r.from.toString(Qt::ISODate));
    o.insert(QStringLiteral("to"), r.to.toString(Qt::ISODate));
    QJsonObject holdings;
    for (const HoldingFigures& h : r.holdings) {
        QJsonObject f = FiguresToJson(h.figures);
        f.insert(QStringLiteral("shares"), h.shares);
        holdings.insert(h.ticker, f);
    }
    o.insert(QStringLiteral("per_holding"), holdings);
    QJsonObject years;
    for (const auto& [year, y] : r.years) {
        QJsonObject f;
        f.insert(QStringLiteral("realised"), y.realised);
        f.insert(QStringLiteral("dividends"), y.dividends);
        f.insert(QStringLiteral("interest"), y.interest);
        f.insert(QStringLiteral("commissions"), y.commissions);
        years.insert(QString::number(year), f);
    }
    o.insert(QStringLiteral("per_year"), years);
    QJsonObject lacking;
    for (auto it = missing.constBegin(); it != missing.constEnd(); ++it)
        lacking.insert(it.key(), QJsonArray::fromStringList(it.value()));
    o.insert(QStringLiteral("missing_prices"), lacking);
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        o.insert(it.key(), it.value());
    return QJsonDocument(performance::RoundFigures(o)).toJson(QJsonDocument::Indented);
}
