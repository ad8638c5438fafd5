#pragma once
// How well the money did over a period: time- and money-weighted returns, gains, dividends, interest
// and commissions, for the whole portfolio, per holding and per calendar year. Securities only: the
// portfolio's cash account takes no part.

#include "closeseries.h"
#include "trades.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <vector>

struct Figures {
    double value = 0.0;    // market value at the period's last close
    double invested = 0.0; // cost of the shares then held, purchase commissions included
    // The period's own returns; the yearly rates only for periods longer than a year (365 days,
    // from and to counted), where a rate per year means something.
    std::optional<double> irr;           // money-weighted: (1 + irrAnnualised)^(days / 365) - 1
    std::optional<double> irrAnnualised; // the yearly rate the cash flows are solved for
    double ttwror = 0.0;
    std::optional<double> ttwrorAnnualised;
    double realised = 0.0;
    double unrealised = 0.0;
    double dividends = 0.0;
    double interest = 0.0;
    double commissions = 0.0;
};

struct HoldingFigures {
    QString ticker;
    double shares = 0.0; // held at the period's end
    Figures figures;
    // The days of the period it was held without a close known, valued at its last trade price
    // (or at nothing before any): its value and returns are not the market's on those days.
    int unpricedDays = 0;
    QDate unpricedFrom, unpricedTo;
};

struct YearFigures {
    double realised = 0.0;
    double dividends = 0.0;
    double interest = 0.0;
    double commissions = 0.0;
};

struct PerformanceReport {
    QDate from;
    QDate to;
    Figures total;
    std::vector<HoldingFigures> holdings; // by ticker
    std::map<int, YearFigures> years;     // calendar years with entries in the period
    // One value per day from `from` to `to`: the market value and the money invested at its close.
    std::vector<double> dailyValue;
    std::vector<double> dailyInvested;
    // What the other views are made of, beside those: the value of day 0 and, per day, what was put
    // in (purchases), taken out (sales, dividends, interest), the day's growth factor
    // (value + out) / (value before + in), 1 when nothing was there, and whether a ticker held that
    // day (at its start or its close) had a close dated on it.
    double valueStart = 0.0;
    std::vector<double> dailyIn;
    std::vector<double> dailyOut;
    std::vector<double> dailyGrowth;
    std::vector<char> dailyClosed;
};

// The figures of the trades (oldest first) over the days from..to, both included. Day 0 is the close
// of the day before `from`: what was held then is the period's starting value. A day without a close
// for a ticker takes its last known close, or before any close its last trade price.
PerformanceReport ComputePerformance(const std::vector<Trade>& trades, const PriceBook& prices,
                                     const QDate& from, const QDate& to);
