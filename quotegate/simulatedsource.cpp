#include "simulatedsource.h"
#include "replyformat.h"

CSimulatedSource::CSimulatedSource(quint64 nSeed, CGateClock clock, QObject* parent)
    : CQuoteSource(parent), m_market(nSeed, std::move(clock)) {}

void CSimulatedSource::Fetch(const QStringList& symbols, Done done) {
    Lines lines;
    for (const QString& s : symbols)
        lines.insert(s, CReplyFormat::Line(m_market.Quote(s)));
    done(lines);
}

QString CSimulatedSource::Description() const {
    return QStringLiteral("simulated market, seed %1").arg(m_market.Seed());
}
