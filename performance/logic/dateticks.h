#pragma once
// Where a chart's date axis puts its ticks: on days for a short period, else on the starts of months,
// quarters, half-years or years, as many as the axis has room for, each labelled with what it marks
// ("2 Jan", "Jul 2026", "2026") and no label twice.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

struct DateTick {
    QDate date;
    QString label;
    bool operator==(const DateTick&) const = default;
};

// Ticks from `from` to `to`, at most maxTicks of them, none nearer to an end than the days given for
// it (where its label would stick out of the chart).
std::vector<DateTick> DateTicks(const QDate& from, const QDate& to, int maxTicks, double edgeFromDays = 0.0,
                                double edgeToDays = 0.0);

// Labels of every month in the form DateTicks gives for this span, for measuring how many fit.
QStringList DateTickSamples(const QDate& from, const QDate& to);
