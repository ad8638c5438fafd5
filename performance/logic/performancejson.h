#pragma once
// The figures of a report as the JSON the command line prints: value, invested, irr (the period's
// own money-weighted return, null when no rate exists), irr_annualised and ttwror_annualised (the
// yearly rates, null for periods of 365 days or fewer), ttwror, realised, unrealised, dividends,
// interest, commissions, per_holding (by ticker, oldest name first) and per_year (by calendar year).

#include "figures.h"

#include <QByteArray>
#include <QJsonObject>

QJsonObject FiguresToJson(const Figures& figures);
QByteArray ReportToJson(const PerformanceReport& report);
