#include "periods.h"

QString PeriodLabel(Period period) {
    switch (period) {
    case Period::OneMonth:
        return QStringLiteral("1M");
    case Period::ThreeMonths:
        return QStringLiteral("3M");
    case Period::SixMonths:
        return QStringLiteral("6M");
    case Period::YearToDate:
        return QStringLiteral("YTD");
    case Period::OneYear:
        return QStringLiteral("1Y");
    case Period::ThreeYears:
        return QStringLiteral("3Y");
    case Period::FiveYears:
        return QStringLiteral("5Y");
    case Period::All:
        break;
    }
    return QStringLiteral("All");
}

bool PeriodFromLabel(const QString& label, Period* period) {
    for (Period p : kPeriods) {
        if (PeriodLabel(p).compare(label, Qt::CaseInsensitive) == 0) {
            *period = p;
            return true;
        }
    }
    return false;
}

QDate PeriodStart(Period period, const QDate& to, const QDate& firstTrade) {
    switch (period) {
    case Period::OneMonth:
        return to.addMonths(-1).addDays(1);
    case Period::ThreeMonths:
        return to.addMonths(-3).addDays(1);
    case Period::SixMonths:
        return to.addMonths(-6).addDays(1);
    case Period::YearToDate:
        return QDate(to.year(), 1, 1);
    case Period::OneYear:
        return to.addYears(-1).addDays(1);
    case Period::ThreeYears:
        return to.addYears(-3).addDays(1);
    case Period::FiveYears:
        return to.addYears(-5).addDays(1);
    case Period::All:
        break;
    }
    return firstTrade.isValid() && firstTrade <= to ? firstTrade : to;
}
