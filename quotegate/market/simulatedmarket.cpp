#include "simulatedmarket.h"

#include <QRegularExpression>

#include <cmath>

namespace quotegate {
namespace {

constexpr double kDaySigma = 0.015;  // intraday spread of the walk
constexpr double kCloseSigma = 0.02; // day-to-day spread of the closes around the start price
constexpr double kGapSigma = 0.006;  // open against the previous close
constexpr int kMaxWalks = 50000;

quint64 SplitMix(quint64& state) {
    quint64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Uniform(quint64& state) {
    return double(SplitMix(state) >> 11) * 0x1.0p-53;
}

// Near-normal with unit variance from four uniforms: the same on every platform, unlike std's.
double Normal(quint64& state) {
    double d = 0;
    for (int i = 0; i < 4; ++i)
        d += Uniform(state);
    return (d - 2.0) * std::sqrt(3.0);
}

double Cents(double d) {
    return std::round(d * 100.0) / 100.0;
}

} // namespace
} // namespace quotegate

bool CSimulatedMarket::Lists(const QString& strTicker) {
    // Stocks with an optional class or exchange ending, indexes, numbered Asian listings with their
    // exchange, currency pairs and futures.
    static const QRegularExpression kShape(
        QStringLiteral("^(?:[A-Z]{1,5}(?:[.-][A-Z]{1,3})?|\\^[A-Z0-9]{1,6}|[0-9]{1,6}\\.[A-Z]{1,3}|[A-Z]{6}="
                       "X|[A-Z]{1,3}=F)$"));
    static const QRegularExpression kRepeated(QStringLiteral("^([A-Z])\\1{3,4}$"));
    return kShape.match(strTicker).hasMatch() && !kRepeated.match(strTicker).hasMatch();
}

CSimulatedMarket::CSimulatedMarket(quint64 nSeed, CGateClock clock)
    : m_nSeed(nSeed), m_clock(std::move(clock)) {}

quint64 CSimulatedMarket::Hash(const QString& strTicker, qint64 nDay, const char* pszSalt) const {
    quint64 h = 0xCBF29CE484222325ULL;
    auto mix = [&h](const char* p, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            h ^= quint8(p[i]);
            h *= 0x100000001B3ULL;
        }
    };
    const QByteArray ticker = strTicker.toUtf8();
    const quint64 nSeed = m_nSeed;
    mix(reinterpret_cast<const char*>(&nSeed), sizeof nSeed);
    mix(ticker.constData(), ticker.size() + 1);
    mix(reinterpret_cast<const char*>(&nDay), sizeof nDay);
    mix(pszSalt, qsizetype(qstrlen(pszSalt)));
    return quotegate::SplitMix(h);
}

double CSimulatedMarket::StartPrice(const QString& strTicker) const {
    quint64 base = Hash(strTicker, 0, "base");
    return 5.0 * std::pow(100.0, quotegate::Uniform(base)); // 5 to 500 dollars
}

double CSimulatedMarket::Close(const QString& strTicker, const QDate& day) const {
    quint64 close = Hash(strTicker, day.toJulianDay(), "close");
    return quotegate::Cents(StartPrice(strTicker) *
                            std::exp(quotegate::kCloseSigma * quotegate::Normal(close)));
}

double CSimulatedMarket::PreviousClose(const QString& strTicker, const QDate& day) const {
    return Close(strTicker, day.addDays(-1));
}

CHistoryBar CSimulatedMarket::DayBar(const QString& strTicker, const QDate& day) const {
    CHistoryBar b;
    b.m_date = day;
    quint64 gap = Hash(strTicker, day.toJulianDay(), "gap");
    b.m_dOpen = quotegate::Cents(PreviousClose(strTicker, day) *
                                 std::exp(quotegate::kGapSigma * quotegate::Normal(gap)));
    b.m_dClose = Close(strTicker, day);
    quint64 range = Hash(strTicker, day.toJulianDay(), "range");
    b.m_dHigh = quotegate::Cents(std::max(b.m_dOpen, b.m_dClose) *
                                 (1.0 + quotegate::kDaySigma * quotegate::Uniform(range)));
    b.m_dLow = quotegate::Cents(std::min(b.m_dOpen, b.m_dClose) *
                                (1.0 - quotegate::kDaySigma * quotegate::Uniform(range)));
    quint64 volume = Hash(strTicker, day.toJulianDay(), "volume");
    b.m_nVolume = qint64(std::exp(std::log(2e5) + quotegate::Uniform(volume) * std::log(100.0)));
    return b;
}

CSimulatedMarket::Walk CSimulatedMarket::Start(const QString& strTicker, const QDate& day) const {
    Walk w;
    w.m_day = day;
    w.m_dPreviousClose = PreviousClose(strTicker, day);
    quint64 gap = Hash(strTicker, day.toJulianDay(), "gap");
    w.m_dOpen =
        quotegate::Cents(w.m_dPreviousClose * std::exp(quotegate::kGapSigma * quotegate::Normal(gap)));
    w.m_dLogOpen = std::log(w.m_dOpen);
    quint64 volume = Hash(strTicker, day.toJulianDay(), "volume");
    w.m_dVolumePerStep = std::exp(std::log(2e5) + quotegate::Uniform(volume) * std::log(100.0)) / kSteps;
    w.m_nRandom = Hash(strTicker, day.toJulianDay(), "walk");
    w.m_nVolume = qint64(w.m_dVolumePerStep * 2.0 * quotegate::Uniform(w.m_nRandom));

    // Walk the whole day once to learn where the free walk ends, then bend it onto the close.
    Walk probe = w;
    for (int i = 1; i < kSteps; ++i)
        Draw(probe);
    const double dLogClose = std::log(Close(strTicker, day));
    w.m_dDrift = ((dLogClose - w.m_dLogOpen) - probe.m_dW) / (kSteps - 1);

    w.m_dLast = w.m_dHigh = w.m_dLow = w.m_dOpen;
    return w;
}

void CSimulatedMarket::Draw(Walk& w) {
    ++w.m_nStep;
    w.m_dW += quotegate::kDaySigma / std::sqrt(double(kSteps)) * quotegate::Normal(w.m_nRandom);
    w.m_nVolume += qint64(w.m_dVolumePerStep * 2.0 * quotegate::Uniform(w.m_nRandom));
}

void CSimulatedMarket::Step(Walk& w) {
    Draw(w);
    w.m_dLast = quotegate::Cents(std::exp(w.m_dLogOpen + w.m_dW + w.m_dDrift * w.m_nStep));
    w.m_dHigh = std::max(w.m_dHigh, w.m_dLast);
    w.m_dLow = std::min(w.m_dLow, w.m_dLast);
}

CQuote CSimulatedMarket::Quote(const QString& strTicker) {
    return QuoteAt(strTicker, m_clock());
}

CQuote CSimulatedMarket::QuoteAt(const QString& strTicker, const QDateTime& when) {
    return QuoteAt(strTicker, when.date(), when.time());
}

CQuote CSimulatedMarket::QuoteAt(const QString& strTicker, const QDate& day, const QTime& time) {
    const int nStep = qBound(0, time.msecsSinceStartOfDay() / 1000 / kStepSecs, kSteps - 1);

    auto it = m_walks.find(strTicker);
    if (it == m_walks.end() || it->m_day != day || it->m_nStep > nStep) {
        if (it == m_walks.end() && m_walks.size() >= quotegate::kMaxWalks)
            m_walks.clear();
        it = m_walks.insert(strTicker, Start(strTicker, day));
    }
    Walk& w = *it;
    while (w.m_nStep < nStep)
        Step(w);

    CQuote q;
    q.m_strTicker = strTicker;
    q.m_dLast = w.m_dLast;
    q.m_date = day;
    q.m_time = QTime(0, 0).addSecs(nStep * kStepSecs);
    q.m_dChange = quotegate::Cents(w.m_dLast - w.m_dPreviousClose);
    q.m_dOpen = w.m_dOpen;
    q.m_dHigh = w.m_dHigh;
    q.m_dLow = w.m_dLow;
    q.m_nVolume = w.m_nVolume;
    return q;
}
