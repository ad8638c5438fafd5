#include "performancejson.h"

#include <QJsonArray>
#include <QJsonDocument>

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

QByteArray ReportToJson(const PerformanceReport& r, const QMap<QString, QStringList>& missing) {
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
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}
