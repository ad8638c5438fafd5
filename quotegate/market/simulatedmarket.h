#pragma once

#include "gateclock.h"
#include "historybar.h"
#include "quote.h"

#include <QHash>
#include <QString>

// A made-up market. Every ticker gets a start price from its name and the seed; each day's closing
// price is fixed by the seed, and in between the price walks in steps of 10 seconds from the open
// to that close, so the last price of a day is the next day's previous close. The simulated market
// trades all day, every day, on the clock's own time. Prices are in cents; the same seed gives the
// same quote at the same clock time, whatever was asked before.
class CSimulatedMarket {
public:
    // The seed of a gateway started without --seed, which the demo files' prices come from.
    static constexpr quint64 kDefaultSeed = 1;
    static constexpr int kStepSecs = 10;
    static constexpr int kSteps = 86400 / kStepSecs;

    CSimulatedMarket(quint64 nSeed, CGateClock clock);

    // Whether the market lists a (normalized) ticker: the shapes real symbols have, such as "IBM",
    // "BRK.B", "BF-B", "^GSPC", "0700.HK", "EURUSD=X" and "CL=F", but no made-up name such as
    // "NOSUCH" or a letter four or five times over ("ZZZZ"). The rest is answered as unknown.
    static bool Lists(const QString& strTicker);

    CQuote Quote(const QString& strTicker);
    CQuote QuoteAt(const QString& strTicker, const QDateTime& when);
    // Date and time apart: working out a local date and time is dear, so a caller asking for many
    // tickers does it once.
    CQuote QuoteAt(const QString& strTicker, const QDate& day, const QTime& time);
    double PreviousClose(const QString& strTicker, const QDate& day) const;
    // A whole past day: its open and close as the walk has them, its high and low drawn around them
    // rather than walked (a walk is dear and a history asks for years of days).
    CHistoryBar DayBar(const QString& strTicker, const QDate& day) const;
    // The price the ticker's closes scatter around, within 8 % on every day.
    double StartPrice(const QString& strTicker) const;
    // The closing price of a day, as the last quote of that day shows it.
    double Close(const QString& strTicker, const QDate& day) const;
    quint64 Seed() const { return m_nSeed; }

private:
    struct Walk {
        QDate m_day;
        int m_nStep = 0;
        quint64 m_nRandom = 0;
        double m_dW = 0;     // free walk of the log price
        double m_dDrift = 0; // per step, so that the walk ends on the day's close
        double m_dLogOpen = 0;
        double m_dOpen = 0, m_dLast = 0, m_dHigh = 0, m_dLow = 0, m_dPreviousClose = 0;
        double m_dVolumePerStep = 0;
        qint64 m_nVolume = 0;
    };

    quint64 Hash(const QString& strTicker, qint64 nDay, const char* pszSalt) const;
    Walk Start(const QString& strTicker, const QDate& day) const;
    static void Draw(Walk& walk); // the step's random numbers only
    static void Step(Walk& walk);

    quint64 m_nSeed;
    CGateClock m_clock;
    QHash<QString, Walk> m_walks;
};
