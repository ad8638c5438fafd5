#pragma once
// How a figure was reached, for the window's click on a figure and tvpdump --performance
// --explain KEY: the formula in words, the start and end values, each flow with its date and
// amount, and the days whose prices were missing. The same as text and as CSV.

#include "analysis.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct ExplainedFlow {
    QDate date;
    double amount = 0.0; // into the view positive, out of it negative
    QString what;        // "Purchase ACME", "Dividend ACME", "Deposit", ...
};

struct Explanation {
    QString key;                 // as in the JSON: "ttwror", "portfolio.irr", "risk.max_drawdown", ...
    QString title;               // the figure's name in words
    QString formula;             // how it is made, in words
    std::optional<double> value; // the figure; none where the JSON has null
    bool money = false;          // an amount of dollars, else a ratio
    QDate startDate;             // day 0 (the day before `from`), or the first day the figure counts
    std::optional<double> startValue;
    QDate endDate;
    std::optional<double> endValue;
    std::vector<ExplainedFlow> flows; // oldest first
    // The days whose prices were missing: "ACME 2024-01-02/2024-01-05" (a holding's days without a
    // close while held, valued at its last known price) or a benchmark's "2024-01-02".
    QStringList missingDays;
    QStringList notes; // anything else the figure rests on
};

// Every key --explain answers for this analysis, in the JSON's order.
QStringList ExplainableKeys(const PerformanceAnalysis& analysis);
// False when the key is none of them.
bool Explain(const PerformanceAnalysis& analysis, const QString& key, Explanation* out);

// Lines of text for a terminal or the window's panel.
QString ExplanationText(const Explanation& explanation);
// The same as CSV (Item,Date,Amount,Text lines), for Copy and Save.
QByteArray ExplanationCsv(const Explanation& explanation);
