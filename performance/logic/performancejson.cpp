#include "performancejson.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject FiguresToJson(const Figures& f) {
    QJsonObject o;
    o.insert(QStringLiteral("value"), f.value);
    o.insert(QStringLiteral("invested"), f.invested);
    o.insert(QStringLiteral("irr"), f.irr ? QJsonValue(*f.irr) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("ttwror"), f.ttwror);
    o.insert(QStringLiteral("ttwror_annualised"), f.ttwrorAnnualised);
    o.insert(QStringLiteral("realised"), f.realised);
    o.insert(QStringLiteral("unrealised"), f.unrealised);
    o.insert(QStringLiteral("dividends"), f.dividends);
    o.insert(QStringLiteral("interest"), f.interest);
    o.insert(QStringLiteral("commissions"), f.commissions);
    return o;
}

QByteArray ReportToJson(const PerformanceReport& r, const QJsonObject& more) {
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
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        o.insert(it.key(), it.value());
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}
