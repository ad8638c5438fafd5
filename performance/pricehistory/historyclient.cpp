#include "historyclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace performance {
namespace {

// Beyond this no market's price goes (the bound a quote's numbers have).
constexpr double kMaxHistoryClose = 1e12;

// Why a reply was cut off before its end.
enum Refusal { kNotRefused, kTooLarge, kTooSlow };

} // namespace
} // namespace performance

bool ParseHistoryReply(const QByteArray& body, CloseSeries* closes, QString* why) {
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    for (const QByteArray& raw : body.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith("Date,"))
            continue;
        const QList<QByteArray> f = line.split(',');
        if (f.size() != 6)
            return fail(QStringLiteral("the quote server's history is not in the expected form"));
        const QDate day = QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate);
        const QByteArray text = f[4].trimmed();
        double close = 0.0;
        const char* begin = text.constBegin() + (text.startsWith('+') ? 1 : 0);
        const auto [end, ec] = std::from_chars(begin, text.constEnd(), close);
        if (!day.isValid() || end != text.constEnd() ||
            (ec != std::errc() && ec != std::errc::result_out_of_range))
            return fail(QStringLiteral("the quote server's history is not in the expected form"));
        // A negative close is a price (futures trade below zero); one no market has is none.
        if (ec != std::errc() || !std::isfinite(close) || std::fabs(close) > performance::kMaxHistoryClose)
            return fail(QStringLiteral("the quote server's history has a close that is no price (%1 on %2); "
                                       "none of its days were kept")
                            .arg(QString::fromLatin1(text.left(24)), day.toString(Qt::ISODate)));
        if (!closes->empty() && closes->back().date >= day)
            return fail(QStringLiteral("the quote server's history is not in the expected form"));
        closes->push_back({day, close});
    }
    return true;
}

bool SplitHistorySections(const QByteArray& answer, QHash<QString, HistorySection>* sections) {
    HistorySection* current = nullptr;
    qsizetype at = 0;
    while (at < answer.size()) {
        qsizetype eol = answer.indexOf('\n', at);
        if (eol < 0)
            eol = answer.size();
        const QByteArrayView line = QByteArrayView(answer).sliced(at, eol - at).trimmed();
        const qsizetype start = at;
        at = eol + 1;
        if (line.startsWith("# ")) {
            const QList<QByteArray> words = line.sliced(2).toByteArray().split(' ');
            bool ok = false;
            const int status = words.size() >= 2 ? words.at(1).toInt(&ok) : 0;
            if (!ok || words.at(0).isEmpty())
                return false;
            current = &(*sections)[QString::fromLatin1(words.at(0))];
            current->status = status;
            current->body =
                status == 200 ? QByteArray() : line.sliced(2 + words.at(0).size()).toByteArray().trimmed();
            continue;
        }
        if (line.isEmpty())
            continue;
        if (!current)
            return false;
        current->body += answer.sliced(start, std::min(at, answer.size()) - start);
    }
    return true;
}

CHistoryClient::CHistoryClient(const QUrl& server, const QString& cacheFolder, const QDate& today,
                               QObject* parent)
    : QObject(parent), m_server(server), m_cache(cacheFolder), m_today(today),
      m_pNetwork(new QNetworkAccessManager(this)) {}

void CHistoryClient::Fetch(const QStringList& symbols, const QDate& from, const QDate& to) {
    m_symbols = symbols;
    m_problems.clear();
    m_kept.clear();
    m_unanswered.clear();
    m_nPending = 1; // held until every request is out, so an answer at once cannot finish early
    m_nTotal = 0;
    m_nDone = 0;
    // The symbols that want the same days go in one request.
    std::map<Range, QStringList> wanted;
    for (const QString& s : symbols) {
        if (m_kept.contains(s))
            continue;
        CHistoryCache::Kept& kept = m_kept[s] = m_cache.Load(s);
        if (!kept.dropped.isEmpty())
            m_problems += QStringLiteral("%1: %2").arg(s, kept.dropped);
        for (const Range& r : CHistoryCache::Missing(kept, from, to, m_today)) {
            wanted[r] += s;
            ++m_nTotal;
        }
    }
    for (const auto& [range, list] : wanted) {
        for (qsizetype i = 0; i < list.size(); i += kMaxSymbolsPerRequest)
            Ask(list.mid(i, kMaxSymbolsPerRequest), range);
    }
    Done();
}

void CHistoryClient::Ask(const QStringList& symbols, const Range& range) {
    ++m_nPending;
    QString base = m_server.toString(QUrl::FullyEncoded);
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/download/history.csv"));
    QUrlQuery query;
    // One symbol as every history server is asked; many as the gateway takes them.
    query.addQueryItem(symbols.size() == 1 ? QStringLiteral("SYMBOL") : QStringLiteral("SYMBOLS"),
                       symbols.join(u','));
    query.addQueryItem(QStringLiteral("from"), range.first.toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("to"), range.second.toString(Qt::ISODate));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMsecs);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    ++m_nSent;
    QNetworkReply* reply = m_pNetwork->get(request);

    struct State {
        QByteArray body;
        int refusal = performance::kNotRefused;
    };
    auto state = std::make_shared<State>();
    const qint64 limit =
        kReplyBaseBytes + kReplyBytesPerDay * (range.first.daysTo(range.second) + 1) * symbols.size();
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->refusal = performance::kTooSlow;
        reply->abort();
    });
    deadline->start(m_nDeadlineMsecs);
    // Read as it comes, so the bound holds for what is held, not only for what was announced.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, state, limit] {
        if (state->refusal != performance::kNotRefused)
            return;
        state->body += reply->readAll();
        if (state->body.size() > limit ||
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit) {
            state->refusal = performance::kTooLarge;
            state->body.clear();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, symbols, range, state, limit] {
        reply->deleteLater();
        if (state->refusal == performance::kNotRefused) {
            state->body += reply->readAll();
            if (state->body.size() > limit)
                state->refusal = performance::kTooLarge;
        }
        OnReply(reply, symbols, range, state->body, state->refusal);
    });
}

void CHistoryClient::OnReply(QNetworkReply* reply, const QStringList& symbols, const Range& range,
                             const QByteArray& body, int refusal) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString failure;
    if (refusal == performance::kTooLarge)
        failure = QStringLiteral("the quote server's history reply was larger than any history is; "
                                 "none of it was kept");
    else if (refusal == performance::kTooSlow)
        failure = QStringLiteral("the quote server's history reply did not come in %1 s; none of it was kept")
                      .arg(m_nDeadlineMsecs / 1000.0);
    else if (status == 0)
        failure = QStringLiteral("the quote server at %1 did not answer (%2)")
                      .arg(m_server.toDisplayString(), reply->errorString());

    if (symbols.size() == 1 || !failure.isEmpty()) {
        for (const QString& s : symbols)
            Take(s, range, status, body, failure);
    } else if (status == 400) {
        // A server that takes one symbol a request: asked one by one.
        for (const QString& s : symbols)
            Ask({s}, range);
    } else if (status != 200) {
        for (const QString& s : symbols)
            Take(s, range, status, body, QString());
    } else {
        QHash<QString, HistorySection> sections;
        const bool ok = SplitHistorySections(body, &sections);
        for (const QString& s : symbols) {
            const auto it = sections.constFind(s.trimmed().toUpper()); // as the gateway names it
            if (!ok || it == sections.constEnd())
                Take(s, range, 200, body,
                     QStringLiteral("the quote server's history is not in the expected form"));
            else
                Take(s, range, it->status, it->body, QString());
        }
    }
    Done();
}

void CHistoryClient::Take(const QString& symbol, const Range& range, int status, const QByteArray& body,
                          const QString& failure) {
    CloseSeries closes;
    QString problem = failure;
    if (!failure.isEmpty()) {
        // told as it is
    } else if (status == 404)
        problem = QStringLiteral("the quote server has no history for it");
    else if (status != 200)
        problem = QStringLiteral("the quote server answered %1").arg(status);
    else if (QString why; !ParseHistoryReply(body, &closes, &why))
        problem = why;
    else if (QString error;
             !m_cache.Store(symbol, &m_kept[symbol], closes, range.first, range.second, m_today, &error))
        m_problems += QStringLiteral("%1: %2").arg(symbol, error); // the days still count for this time
    if (!problem.isEmpty()) {
        m_problems += QStringLiteral("%1: %2").arg(symbol, problem);
        m_unanswered[symbol] += range;
    }
    emit Progress(++m_nDone, m_nTotal);
}

void CHistoryClient::Done() {
    if (--m_nPending > 0)
        return;
    PriceBook prices;
    for (const QString& s : std::as_const(m_symbols))
        prices.insert(s, std::move(m_kept[s].closes));
    m_kept.clear();
    emit Finished(prices, m_problems);
}

PriceBook CHistoryClient::FetchNow(const QStringList& symbols, const QDate& from, const QDate& to,
                                   QStringList* problems) {
    PriceBook result;
    QEventLoop loop;
    bool finished = false;
    const auto c =
        connect(this, &CHistoryClient::Finished, &loop, [&](const PriceBook& prices, const QStringList& p) {
            result = prices;
            *problems = p;
            finished = true;
            loop.quit();
        });
    Fetch(symbols, from, to);
    if (!finished)
        loop.exec();
    disconnect(c);
    return result;
}
