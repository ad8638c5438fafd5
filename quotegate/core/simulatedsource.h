#pragma once

#include "quotesource.h"
#include "simulatedmarket.h"

class CSimulatedSource : public CQuoteSource {
    Q_OBJECT
public:
    CSimulatedSource(quint64 nSeed, CGateClock clock, QObject* parent = nullptr);

    void Fetch(const QStringList& symbols, Done done) override;
    QString Description() const override;

private:
    CGateClock m_clock;
    CSimulatedMarket m_market;
};
