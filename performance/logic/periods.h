#pragma once
// The periods a user picks the figures for, ending on a given day.

#include <QDate>
#include <QString>

enum class Period { OneMonth, ThreeMonths, SixMonths, YearToDate, OneYear, ThreeYears, FiveYears, All };

inline constexpr Period kPeriods[] = {Period::OneMonth,   Period::ThreeMonths, Period::SixMonths,
                                      Period::YearToDate, Period::OneYear,     Period::ThreeYears,
                                      Period::FiveYears,  Period::All};

// "1M", "3M", "6M", "YTD", "1Y", "3Y", "5Y", "All".
QString PeriodLabel(Period period);
// The label back to its period; false for any other text.
bool PeriodFromLabel(const QString& label, Period* period);
// The first day of the period ending on `to`: the day after the same date a month or years before,
// the first of January for YTD, and for All the first day anything was traded (`to` when nothing was).
QDate PeriodStart(Period period, const QDate& to, const QDate& firstTrade);
