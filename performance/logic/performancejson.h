#pragma once
// The figures of a report as the JSON the command line prints: value, invested, irr (the period's
// own money-weighted return, null when no rate exists), irr_annualised and ttwror_annualised (the
// yearly rates, null for periods of 365 days or fewer), ttwror, realised, unrealised, dividends,
// interest, commissions, per_holding (by ticker, oldest name first) and per_year (by calendar year).

#include "figures.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

QJsonObject FiguresToJson(const Figures& figures);
// missing: "missing_prices", by ticker the days (FROM/TO) its figures lack prices on; more: further
// keys put beside the report's (the analysis of marketjson.h).
QByteArray ReportToJson(const PerformanceReport& report, const QMap<QString, QStringList>& missing = {},
                        const QJsonObject& more = {});
