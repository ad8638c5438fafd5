#pragma once

#include "historybar.h"
#include "simulatedmarket.h"

// The simulated market's past: every day a trading day, the last one today, ending on the price its
// quotes show now, the day before on today's previous close.
class CSimulatedHistory : public CHistorySource {
    Q_OBJECT
public:
    CSimulatedHistory(quint64 nSeed, CGateClock clock, QObject* parent = nullptr);
    void FetchHistory(const QString& strSymbol, const QDate& from, const QDate& to, Done done) override;

private:
    CGateClock m_clock;
    CSimulatedMarket m_market;
};
