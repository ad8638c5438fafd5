#include "dateticks.h"

#include <QLocale>

#include <cmath>

namespace performance {
namespace {

// Day steps only for spans a month step would mark once or not at all.
constexpr qint64 kMostDaysForDayTicks = 70;
constexpr int kDaySteps[] = {1, 2, 7, 14};
// Months between ticks: months, quarters, half-years, years, then several years.
constexpr int kMonthSteps[] = {1, 3, 6, 12, 24, 60, 120, 240, 600, 1200};

const QLocale& TickLocale() {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english;
}

QString DayLabel(const QDate& d) {
    return TickLocale().toString(d, QStringLiteral("d MMM"));
}

QString MonthLabel(const QDate& d, int step) {
    return step >= 12 ? QString::number(d.year()) : TickLocale().toString(d, QStringLiteral("MMM yyyy"));
}

// The first start of a month on the step's grid on or after day: January for years, the quarter's
// first month for quarters, years divisible by the step's years for several years.
QDate FirstMonthTick(const QDate& day, int step) {
    QDate d(day.year(), day.month(), 1);
    if (d < day)
        d = d.addMonths(1);
    while (step < 12 ? (d.month() - 1) % step != 0 : d.month() != 1 || d.year() % (step / 12) != 0)
        d = d.addMonths(1);
    return d;
}

std::vector<DateTick> DayTicks(const QDate& first, const QDate& last, int step) {
    std::vector<DateTick> out;
    for (QDate d = first; d <= last; d = d.addDays(step))
        out.push_back({d, DayLabel(d)});
    return out;
}

std::vector<DateTick> MonthTicks(const QDate& first, const QDate& last, int step) {
    std::vector<DateTick> out;
    for (QDate d = FirstMonthTick(first, step); d.isValid() && d <= last; d = d.addMonths(step))
        out.push_back({d, MonthLabel(d, step)});
    return out;
}

} // namespace
} // namespace performance

std::vector<DateTick> DateTicks(const QDate& from, const QDate& to, int maxTicks, double edgeFromDays,
                                double edgeToDays) {
    if (!from.isValid() || !to.isValid() || to < from || maxTicks < 1)
        return {};
    const QDate first = from.addDays(qint64(std::ceil(std::max(0.0, edgeFromDays))));
    const QDate last = to.addDays(-qint64(std::ceil(std::max(0.0, edgeToDays))));
    if (last < first)
        return {};
    std::vector<DateTick> ticks;
    if (from.daysTo(to) <= performance::kMostDaysForDayTicks) {
        for (int step : performance::kDaySteps) {
            ticks = performance::DayTicks(first, last, step);
            if (int(ticks.size()) <= maxTicks)
                return ticks;
        }
    }
    for (int step : performance::kMonthSteps) {
        ticks = performance::MonthTicks(first, last, step);
        if (int(ticks.size()) <= maxTicks)
            return ticks;
    }
    return ticks;
}

QStringList DateTickSamples(const QDate& from, const QDate& to) {
    const bool days = from.isValid() && to.isValid() && from.daysTo(to) <= performance::kMostDaysForDayTicks;
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << (days ? performance::DayLabel(QDate(2000, m, 28))
                     : performance::MonthLabel(QDate(2000, m, 1), 1));
    return out;
}
