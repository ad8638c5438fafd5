#include "historycache.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <string_view>

namespace {

// "# asked FROM TO" lines, then "DATE,CLOSE" lines.
constexpr QLatin1StringView kAsked("# asked ");

QList<CHistoryCache::Range> merged(QList<CHistoryCache::Range> ranges) {
    std::sort(ranges.begin(), ranges.end());
    QList<CHistoryCache::Range> out;
    for (const auto& r : ranges) {
        if (!out.isEmpty() && r.first <= out.last().second.addDays(1))
            out.last().second = std::max(out.last().second, r.second);
        else
            out.append(r);
    }
    return out;
}

// "YYYY-MM-DD"; an invalid date for anything else.
QDate dayOf(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return {};
    int parts[3] = {0, 0, 0};
    const std::pair<size_t, size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (size_t j = spans[i].first; j < spans[i].first + spans[i].second; ++j) {
            if (text[j] < '0' || text[j] > '9')
                return {};
            parts[i] = parts[i] * 10 + (text[j] - '0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

CHistoryCache::CHistoryCache(const QString& folder) : m_folder(folder) {}

QString CHistoryCache::FolderFor(const CQuoteSourceId& source, const QUrl& server) {
    if (source.IsEmpty())
        return FolderFor(server);
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/history/") +
           source.FolderName();
}

QString CHistoryCache::FolderFor(const QUrl& server) {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/history/") +
           (server.host().isEmpty() ? QStringLiteral("local") : server.host()) + u'_' +
           QString::number(server.port(80));
}

QString CHistoryCache::PathOf(const QString& symbol) const {
    QString name = symbol;
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-' && c != u'^' && c != u'=')
            c = u'_';
    }
    return m_folder + u'/' + name + QStringLiteral(".csv");
}

CHistoryCache::Kept CHistoryCache::Read(const QString& symbol) const {
    Kept k;
    QFile file(PathOf(symbol));
    if (!file.open(QIODevice::ReadOnly))
        return k;
    const QByteArray bytes = file.readAll();
    // Years of days are read at every open: the lines are taken apart by hand, not through QString.
    bool sorted = true;
    for (const char *p = bytes.constData(), *end = p + bytes.size(); p < end;) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        const std::string_view line(p, size_t(eol - p));
        p = eol + 1;
        if (line.starts_with("# asked ")) {
            const QDate from = dayOf(line.substr(8, 10));
            const QDate to = line.size() >= 29 ? dayOf(line.substr(19, 10)) : QDate();
            if (from.isValid() && to.isValid() && from <= to)
                k.asked.append({from, to});
            continue;
        }
        if (line.size() < 12 || line[10] != ',')
            continue;
        const QDate day = dayOf(line.substr(0, 10));
        double close = 0.0;
        const char* number = line.data() + 11;
        const char* numberEnd = line.data() + line.size();
        while (numberEnd > number && (numberEnd[-1] == '\r' || numberEnd[-1] == ' '))
            --numberEnd;
        const auto [rest, ec] = std::from_chars(number, numberEnd, close);
        if (!day.isValid() || ec != std::errc() || rest != numberEnd || !(close >= 0.0))
            continue;
        if (!k.closes.empty() && k.closes.back().date >= day)
            sorted = false;
        k.closes.push_back({day, close});
    }
    if (!sorted) { // a file put together by hand: by date, the last line of a day wins
        std::stable_sort(k.closes.begin(), k.closes.end(),
                         [](const DailyClose& a, const DailyClose& b) { return a.date < b.date; });
        CloseSeries unique;
        for (const DailyClose& c : k.closes) {
            if (!unique.empty() && unique.back().date == c.date)
                unique.back() = c;
            else
                unique.push_back(c);
        }
        k.closes.swap(unique);
    }
    k.asked = merged(k.asked);
    return k;
}

CloseSeries CHistoryCache::Closes(const QString& symbol) const {
    return Read(symbol).closes;
}

QList<CHistoryCache::Range> CHistoryCache::Missing(const QString& symbol, const QDate& from, const QDate& to,
                                                   const QDate& today) const {
    QList<Range> missing;
    if (!from.isValid() || !to.isValid() || to < from)
        return missing;
    QDate next = from;
    const QDate last = std::min(to, today.addDays(-1));
    for (const Range& r : Read(symbol).asked) {
        if (next > last)
            break;
        if (r.second < next)
            continue;
        if (r.first > next)
            missing.append({next, std::min(last, r.first.addDays(-1))});
        next = std::max(next, r.second.addDays(1));
    }
    if (next <= last)
        missing.append({next, last});
    if (from <= today && today <= to) {
        if (!missing.isEmpty() && missing.last().second == today.addDays(-1))
            missing.last().second = today;
        else
            missing.append({today, today});
    }
    return missing;
}

bool CHistoryCache::Store(const QString& symbol, const CloseSeries& closes, const QDate& from,
                          const QDate& to, const QDate& today, QString* error) {
    Kept k = Read(symbol);
    const QDate asked = std::min(to, today.addDays(-1));
    if (from <= asked)
        k.asked.append({from, asked});
    k.asked = merged(k.asked);
    std::map<QDate, double> days;
    for (const DailyClose& c : k.closes)
        days[c.date] = c.close;
    // The range answered replaces what was kept for it: a day gone from the reply is gone here too.
    for (auto it = days.lower_bound(from); it != days.end() && it->first <= to;)
        it = days.erase(it);
    for (const DailyClose& c : closes) {
        if (c.date >= from && c.date <= to)
            days[c.date] = c.close;
    }

    QByteArray text;
    for (const Range& r : k.asked)
        text += kAsked.latin1() + r.first.toString(Qt::ISODate).toLatin1() + ' ' +
                r.second.toString(Qt::ISODate).toLatin1() + '\n';
    for (const auto& [day, close] : days)
        text += day.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(close, 'g', 12) + '\n';

    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    QSaveFile file(PathOf(symbol));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    }
    return true;
}
