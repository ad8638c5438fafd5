#include "historycache.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <map>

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

} // namespace

CHistoryCache::CHistoryCache(const QString& folder) : m_folder(folder) {}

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
    std::map<QDate, double> days;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw.trimmed());
        if (line.startsWith(kAsked)) {
            const QStringList parts = line.mid(kAsked.size()).split(u' ');
            const QDate from = QDate::fromString(parts.value(0), Qt::ISODate);
            const QDate to = QDate::fromString(parts.value(1), Qt::ISODate);
            if (from.isValid() && to.isValid() && from <= to)
                k.asked.append({from, to});
            continue;
        }
        const QStringList f = line.split(u',');
        bool ok = f.size() == 2;
        const QDate day = ok ? QDate::fromString(f[0], Qt::ISODate) : QDate();
        const double close = ok ? f[1].toDouble(&ok) : 0.0;
        if (ok && day.isValid() && close >= 0.0)
            days[day] = close;
    }
    k.asked = merged(k.asked);
    k.closes.reserve(days.size());
    for (const auto& [day, close] : days)
        k.closes.push_back({day, close});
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
