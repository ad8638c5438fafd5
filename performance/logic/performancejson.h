#pragma once
// The figures of a report as the JSON the command line prints: value, invested, irr (null when no
// rate exists), ttwror, ttwror_annualised, realised, unrealised, dividends, interest, commissions,
// per_holding (by ticker, oldest name first) and per_year (by calendar year).

#include "figures.h"

#include <QByteArray>
#include <QJsonObject>

QJsonObject FiguresToJson(const Figures& figures);
// more: further keys put beside the report's (the analysis of marketjson.h).
QByteArray ReportToJson(const PerformanceReport& report, const QJsonObject& more = {});
