#pragma once
// The analysis beside the holdings view's figures in tvpdump --performance's JSON: `portfolio`,
// `benchmark`, `monthly`, `yearly`, `income` and `risk`. Money is rounded to the cent, rates are
// given in full.

#include "analysis.h"

#include <QJsonObject>

// Inserts the keys into the report's object.
void AddAnalysisToJson(const PerformanceAnalysis& analysis, QJsonObject* json);
