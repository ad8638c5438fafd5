#include "historycache.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace performance {
namespace {

// "# asked FROM TO" lines and "DATE,CLOSE" lines, in any order; the last line of a day wins, so a
// reply's days are appended after what they replace.
constexpr std::string_view kAskedLine("# asked ");

QList<CHistoryCache::Range> mergedRanges(QList<CHistoryCache::Range> ranges) {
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

bool rangesCover(const QList<CHistoryCache::Range>& ranges, const QDate& from, const QDate& to) {
    for (const auto& r : ranges) {
        if (r.first <= from && to <= r.second)
            return true;
    }
    return false;
}

// "YYYY-MM-DD"; an invalid date for anything else.
QDate cacheDayOf(std::string_view text) {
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

void putDay(QByteArray* out, const QDate& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year(), day.month(), day.day());
    out->append(text, 10);
}

void putClose(QByteArray* out, const DailyClose& c) {
    putDay(out, c.date);
    out->append(',');
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, c.close);
    out->append(text, ec == std::errc() ? end - text : 0);
    out->append('\n');
}

void putAsked(QByteArray* out, const CHistoryCache::Range& r) {
    out->append(kAskedLine.data(), qsizetype(kAskedLine.size()));
    putDay(out, r.first);
    out->append(' ');
    putDay(out, r.second);
    out->append('\n');
}

// The file's bytes, when it is a regular file within the bound; why not otherwise. A missing file
// is an empty one.
bool readCacheFile(const QString& path, QByteArray* bytes, QString* why) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: the open of a named pipe would wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) // none kept (yet)
            return true;
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = QStringLiteral("it is not a regular file");
        return false;
    }
    if (st.st_size > CHistoryCache::kMaxFileBytes) {
        *why = QStringLiteral("it is larger than a cache file can be");
        return false;
    }
    bytes->resize(qsizetype(st.st_size));
    qsizetype done = 0;
    for (;;) {
        // A file growing while read (another copy appending) is read on, up to the bound.
        if (done == bytes->size())
            bytes->resize(std::min<qsizetype>(done + 65536, CHistoryCache::kMaxFileBytes + 1));
        if (done > CHistoryCache::kMaxFileBytes) {
            *why = QStringLiteral("it is larger than a cache file can be");
            return false;
        }
        const ssize_t n = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (n == 0)
            break;
        done += qsizetype(n);
    }
    bytes->truncate(done);
    return true;
}

// The lines taken apart by hand, not through QString: years of days are read at every open.
bool parseCacheLines(const QByteArray& bytes, CHistoryCache::Kept* k) {
    bool sorted = true;
    for (const char *p = bytes.constData(), *end = p + bytes.size(); p < end;) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            return false; // a line cut short: the file was not written to its end
        std::string_view line(p, size_t(eol - p));
        p = eol + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.starts_with(kAskedLine)) {
            const QDate from = line.size() == 29 ? cacheDayOf(line.substr(8, 10)) : QDate();
            const QDate to = line.size() == 29 ? cacheDayOf(line.substr(19, 10)) : QDate();
            if (!from.isValid() || !to.isValid() || to < from || line[18] != ' ')
                return false;
            k->asked.append({from, to});
            continue;
        }
        if (line.size() < 12 || line[10] != ',')
            return false;
        const QDate day = cacheDayOf(line.substr(0, 10));
        double close = 0.0;
        const char* number = line.data() + 11;
        const char* numberEnd = line.data() + line.size();
        const auto [rest, ec] = std::from_chars(number, numberEnd, close);
        // What a reply may bring (a negative close too: futures trade below zero).
        if (!day.isValid() || ec != std::errc() || rest != numberEnd || !std::isfinite(close))
            return false;
        if (!k->closes.empty() && k->closes.back().date >= day) {
            if (k->closes.back().date == day) { // appended after the day it replaces
                k->closes.back().close = close;
                ++k->superseded;
                continue;
            }
            sorted = false;
        }
        k->closes.push_back({day, close});
    }
    if (!sorted) { // by date, the last line of a day wins
        std::stable_sort(k->closes.begin(), k->closes.end(),
                         [](const DailyClose& a, const DailyClose& b) { return a.date < b.date; });
        CloseSeries unique;
        unique.reserve(k->closes.size());
        for (const DailyClose& c : k->closes) {
            if (!unique.empty() && unique.back().date == c.date) {
                unique.back() = c;
                ++k->superseded;
            } else {
                unique.push_back(c);
            }
        }
        k->closes.swap(unique);
    }
    k->superseded += int(k->asked.size());
    k->asked = mergedRanges(k->asked);
    k->superseded -= int(k->asked.size());
    return true;
}

enum class Appended { Done, NotHere, Failed };

// One write to the file's end; a cache needs no flush to the disk (a torn line drops the file at
// its next read, and its days are fetched again).
Appended appendTo(const QString& path, const QByteArray& text, QString* why) {
    const QByteArray native = QFile::encodeName(path);
    const int fd =
        ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR)
            return Appended::NotHere; // a link or no file: written anew in its place
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return Appended::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Appended::NotHere;
    }
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return Appended::Failed;
        }
        done += qsizetype(n);
    }
    return ::close(fd) == 0 ? Appended::Done : Appended::Failed;
}

// The whole file written beside it and renamed over it, so a reader sees the old file or the new.
bool rewrite(const QString& path, const QByteArray& text, QString* why) {
    const QString temporary = path + QStringLiteral(".new-") + QString::number(::getpid());
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.flush()) {
        *why = file.errorString();
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace
} // namespace performance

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

CHistoryCache::Kept CHistoryCache::Load(const QString& symbol) const {
    Kept k;
    const QString path = PathOf(symbol);
    QByteArray bytes;
    QString why;
    if (performance::readCacheFile(path, &bytes, &why)) {
        if (performance::parseCacheLines(bytes, &k))
            return k;
        why = QStringLiteral("its lines are damaged");
    }
    // Dropped, so the next fetch asks for its days again and says this only once.
    Kept dropped;
    QFile::remove(path);
    dropped.dropped = QStringLiteral("the kept price history %1 could not be used (%2); it is fetched again")
                          .arg(QDir::toNativeSeparators(path), why);
    return dropped;
}

QList<CHistoryCache::Range> CHistoryCache::Missing(const Kept& kept, const QDate& from, const QDate& to,
                                                   const QDate& today) {
    QList<Range> missing;
    if (!from.isValid() || !to.isValid() || to < from)
        return missing;
    const QDate last = std::min(to, today);
    // The days never asked, up to the last final day.
    QDate next = from;
    const QDate lastFinal = std::min(to, today.addDays(-1));
    for (const Range& r : kept.asked) {
        if (next > lastFinal)
            break;
        if (r.second < next)
            continue;
        if (r.first > next)
            missing.append({next, std::min(lastFinal, r.first.addDays(-1))});
        next = std::max(next, r.second.addDays(1));
    }
    if (next <= lastFinal)
        missing.append({next, lastFinal});
    // The tail: a close not inside what was asked is a day's close taken while it traded.
    QDate tail = from;
    if (!kept.closes.empty()) {
        const QDate lastClose = kept.closes.back().date;
        tail = performance::rangesCover(kept.asked, lastClose, lastClose) ? lastClose.addDays(1) : lastClose;
        tail = std::max(tail, from);
    }
    if (tail <= last)
        missing.append({tail, last});
    return performance::mergedRanges(missing);
}

bool CHistoryCache::Store(const QString& symbol, Kept* kept, const CloseSeries& closes, const QDate& from,
                          const QDate& to, const QDate& today, QString* error) {
    const QDate askedTo = std::min(to, today.addDays(-1));
    const bool newAsked = from <= askedTo && !performance::rangesCover(kept->asked, from, askedTo);

    // The range answered replaces what was kept for it: a day gone from the reply is gone here too.
    CloseSeries answered;
    for (const DailyClose& c : closes) {
        if (c.date >= from && c.date <= to && std::isfinite(c.close))
            answered.push_back(c);
    }
    const auto begin = std::lower_bound(kept->closes.begin(), kept->closes.end(), from,
                                        [](const DailyClose& c, const QDate& d) { return c.date < d; });
    const auto end = std::upper_bound(begin, kept->closes.end(), to,
                                      [](const QDate& d, const DailyClose& c) { return d < c.date; });
    QByteArray added;
    bool dayGone = false;
    {
        auto old = begin;
        for (const DailyClose& c : answered) {
            for (; old != end && old->date < c.date; ++old)
                dayGone = true;
            if (old != end && old->date == c.date) {
                if (old->close != c.close)
                    performance::putClose(&added, c);
                ++old;
            } else {
                performance::putClose(&added, c);
            }
        }
        dayGone = dayGone || old != end;
    }
    const qsizetype at = begin - kept->closes.begin();
    kept->closes.erase(begin, end);
    kept->closes.insert(kept->closes.begin() + at, answered.begin(), answered.end());
    if (newAsked) {
        kept->asked.append({from, askedTo});
        kept->asked = performance::mergedRanges(kept->asked);
        performance::putAsked(&added, {from, askedTo});
    }
    if (added.isEmpty() && !dayGone)
        return true; // nothing new: the file stays as it is

    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    const QString path = PathOf(symbol);
    QString why;
    // Today's close appended run after run (or an asked line a day) piles up: past a bound the
    // file is written anew with each day once.
    const bool compact =
        kept->superseded > std::max<qsizetype>(kMinSupersededToCompact, qsizetype(kept->closes.size()) / 4);
    if (!dayGone && !compact) {
        switch (performance::appendTo(path, added, &why)) {
        case performance::Appended::Done:
            return true;
        case performance::Appended::Failed:
            *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
            return false;
        case performance::Appended::NotHere:
            break;
        }
    }
    QByteArray text;
    text.reserve(qsizetype(kept->closes.size()) * 20 + kept->asked.size() * 30);
    for (const Range& r : std::as_const(kept->asked))
        performance::putAsked(&text, r);
    for (const DailyClose& c : kept->closes)
        performance::putClose(&text, c);
    if (!performance::rewrite(path, text, &why)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    kept->superseded = 0;
    return true;
}
