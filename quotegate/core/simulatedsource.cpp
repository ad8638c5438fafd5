#include "simulatedsource.h"
#include "replyformat.h"

CSimulatedSource::CSimulatedSource(quint64 nSeed, CGateClock clock, QObject* parent)
    : CQuoteSource(parent), m_clock(clock), m_market(nSeed, clock) {}

void CSimulatedSource::Fetch(const QStringList& symbols, Done done) {
    // One reading of the clock for the whole request: local time is dear to work out.
    const QDateTime now = m_clock();
    const QDate day = now.date();
    const QTime time = now.time();
    Lines lines;
    lines.reserve(symbols.size());
    for (const QString& s : symbols)
        lines.insert(s, CSimulatedMarket::Lists(s) ? CReplyFormat::Line(m_market.QuoteAt(s, day, time))
                                                   : CReplyFormat::UnknownLine(s));
    done(lines);
}

QString CSimulatedSource::Description() const {
    return QStringLiteral("simulated market, seed %1").arg(m_market.Seed());
}
