#include "oledatetime.h"

#include "localeforms.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <cmath>

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// 1 January 100 and 31 December 9999, the range of the stored form.
constexpr double kMinValue = -657434.0;
constexpr double kMaxValue = 2958466.0;

qint64 epochJulianDay() {
    static const qint64 day = QDate(1899, 12, 30).toJulianDay();
    return day;
}

// Locale texts sometimes use no-break spaces; typed and downloaded texts do not.
QString plainSpaces(QString s) {
    s.replace(QChar(0x202F), QLatin1Char(' '));
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    return s.simplified();
}

// The quote server's "M/D/YYYY", "H:MMAM" and both joined by blanks.
bool parseQuoteForm(const QString& text, QDate* date, QTime* time, bool* hasDate, bool* hasTime) {
    static const QRegularExpression re(
        QStringLiteral("^(?:(\\d{1,2})/(\\d{1,2})/(\\d{4}))?\\s*"
                       "(?:(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    *hasDate = m.capturedLength(1) > 0;
    *hasTime = m.capturedLength(4) > 0;
    if (!*hasDate && !*hasTime)
        return false;
    if (*hasDate) {
        *date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        if (!date->isValid())
            return false;
    }
    if (*hasTime) {
        int h = m.captured(4).toInt();
        const int mi = m.captured(5).toInt();
        const int s = m.capturedLength(6) ? m.captured(6).toInt() : 0;
        if (m.capturedLength(7)) {
            if (h < 1 || h > 12)
                return false;
            const bool pm = m.captured(7).at(0).toUpper() == QLatin1Char('P');
            h = (h % 12) + (pm ? 12 : 0);
        }
        *time = QTime(h, mi, s);
        if (!time->isValid())
            return false;
    }
    return true;
}

bool parseLocaleForm(const QString& text, const QLocale& locale, QDate* date, QTime* time, bool* hasDate,
                     bool* hasTime) {
    QStringList dateFormats;
    for (QLocale::FormatType t : {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat}) {
        const QString f = plainSpaces(locale.dateFormat(t));
        dateFormats << WidenYear(f) << f;
    }
    dateFormats << QStringLiteral("yyyy-MM-dd");
    QStringList timeFormats{plainSpaces(TimeFormatWithSeconds(locale)),
                            plainSpaces(locale.timeFormat(QLocale::ShortFormat)), QStringLiteral("H:mm:ss"),
                            QStringLiteral("H:mm")};
    dateFormats.removeDuplicates();
    timeFormats.removeDuplicates();

    for (const QString& df : std::as_const(dateFormats)) {
        for (const QString& tf : std::as_const(timeFormats)) {
            const QDateTime dt = locale.toDateTime(text, df + QLatin1Char(' ') + tf);
            if (dt.isValid()) {
                *date = dt.date();
                *time = dt.time();
                *hasDate = *hasTime = true;
                return true;
            }
        }
        const QDate d = locale.toDate(text, df);
        if (d.isValid()) {
            *date = d;
            *hasDate = true;
            *hasTime = false;
            return true;
        }
    }
    for (const QString& tf : std::as_const(timeFormats)) {
        const QTime t = locale.toTime(text, tf);
        if (t.isValid()) {
            *time = t;
            *hasTime = true;
            *hasDate = false;
            return true;
        }
    }
    return false;
}

QString pad2(int n, bool noPad) {
    return noPad ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

COleDateTime COleDateTime::GetCurrentTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return COleDateTime(now.date().year(), now.date().month(), now.date().day(), t.hour(), t.minute(),
                        t.second());
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    const QDate d(year, month, day);
    if (year < 100 || year > 9999 || !d.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const double days = double(d.toJulianDay() - epochJulianDay());
    const double frac = double(hour * 3600 + minute * 60 + second) / double(kSecondsPerDay);
    // Before the epoch the fraction still counts forward from midnight of that day.
    m_dt = days >= 0 ? days + frac : days - frac;
    m_status = valid;
    return 0;
}

void COleDateTime::SetFromQDateTime(const QDateTime& dt) {
    if (!dt.isValid()) {
        m_dt = 0.0;
        m_status = invalid;
        return;
    }
    const QTime t = dt.time();
    SetDateTime(dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(), t.second());
}

bool COleDateTime::Split(QDate* date, int* secOfDay) const {
    if (m_status != valid || !std::isfinite(m_dt) || m_dt < kMinValue || m_dt >= kMaxValue)
        return false;
    double dayPart = std::trunc(m_dt);
    // Whole seconds, rounded like the platform; a fraction that rounds up to a day moves the day.
    qint64 secs = qint64(std::llround(std::fabs(m_dt - dayPart) * double(kSecondsPerDay)));
    if (secs >= kSecondsPerDay) {
        secs -= kSecondsPerDay;
        dayPart += m_dt < 0 ? -1.0 : 1.0;
    }
    *date = QDate::fromJulianDay(epochJulianDay() + qint64(dayPart));
    *secOfDay = int(secs);
    return date->isValid();
}

int COleDateTime::Part(int (*get)(const QDate& date, int secOfDay)) const {
    QDate d;
    int s;
    return Split(&d, &s) ? get(d, s) : -1;
}

int COleDateTime::GetYear() const {
    return Part([](const QDate& d, int) { return d.year(); });
}

int COleDateTime::GetMonth() const {
    return Part([](const QDate& d, int) { return d.month(); });
}

int COleDateTime::GetDay() const {
    return Part([](const QDate& d, int) { return d.day(); });
}

int COleDateTime::GetHour() const {
    return Part([](const QDate&, int s) { return s / 3600; });
}

int COleDateTime::GetMinute() const {
    return Part([](const QDate&, int s) { return (s / 60) % 60; });
}

int COleDateTime::GetSecond() const {
    return Part([](const QDate&, int s) { return s % 60; });
}

int COleDateTime::GetDayOfWeek() const {
    return Part([](const QDate& d, int) { return d.dayOfWeek() % 7 + 1; });
}

int COleDateTime::GetDayOfYear() const {
    return Part([](const QDate& d, int) { return d.dayOfYear(); });
}

QDate COleDateTime::ToQDate() const {
    QDate d;
    int s;
    return Split(&d, &s) ? d : QDate();
}

QDateTime COleDateTime::ToQDateTime() const {
    QDate d;
    int s;
    if (!Split(&d, &s))
        return QDateTime();
    return QDateTime(d, QTime(0, 0).addSecs(s));
}

QString COleDateTime::Format(unsigned flags, const QLocale& locale) const {
    if (m_status == null)
        return QString();
    QDate d;
    int s;
    if (!Split(&d, &s))
        return QStringLiteral("Invalid DateTime");
    if (flags & VAR_DATEVALUEONLY)
        return LocaleDateText(locale, d);
    // Without flags the zero date shows the time alone and midnight the date alone.
    if ((flags & VAR_TIMEVALUEONLY) || d.toJulianDay() == epochJulianDay())
        return LocaleTimeText(locale, s);
    if (s == 0)
        return LocaleDateText(locale, d);
    return LocaleDateTimeText(locale, d, s);
}

QString COleDateTime::Format(const QString& pattern, const QLocale& locale) const {
    if (m_status == null)
        return QString();
    QDate d;
    int s;
    if (!Split(&d, &s))
        return QStringLiteral("Invalid DateTime");
    const QTime t = QTime(0, 0).addSecs(s);
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        QChar f = pattern.at(++i);
        bool noPad = false;
        if (f == QLatin1Char('#') && i + 1 < pattern.size()) {
            noPad = true;
            f = pattern.at(++i);
        }
        switch (f.unicode()) {
        case 'a':
            out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            break;
        case 'A':
            out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            break;
        case 'b':
            out += locale.monthName(d.month(), QLocale::ShortFormat);
            break;
        case 'B':
            out += locale.monthName(d.month(), QLocale::LongFormat);
            break;
        case 'c':
            out += LocaleDateTimeText(locale, d, s);
            break;
        case 'd':
            out += pad2(d.day(), noPad);
            break;
        case 'H':
            out += pad2(t.hour(), noPad);
            break;
        case 'I':
            out += pad2(t.hour() % 12 == 0 ? 12 : t.hour() % 12, noPad);
            break;
        case 'j':
            out += noPad ? QString::number(d.dayOfYear())
                         : QStringLiteral("%1").arg(d.dayOfYear(), 3, 10, QLatin1Char('0'));
            break;
        case 'm':
            out += pad2(d.month(), noPad);
            break;
        case 'M':
            out += pad2(t.minute(), noPad);
            break;
        case 'p':
            out += t.hour() < 12 ? locale.amText() : locale.pmText();
            break;
        case 'S':
            out += pad2(t.second(), noPad);
            break;
        case 'w':
            out += QString::number(d.dayOfWeek() % 7);
            break;
        case 'x':
            out += LocaleDateText(locale, d);
            break;
        case 'X':
            out += LocaleTimeText(locale, s);
            break;
        case 'y':
            out += pad2(d.year() % 100, noPad);
            break;
        case 'Y':
            out += QString::number(d.year());
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        default:
            out += QLatin1Char('%');
            out += f;
            break;
        }
    }
    return out;
}

bool COleDateTime::ParseDateTime(const QString& text, unsigned flags, const QLocale& locale) {
    const QString clean = plainSpaces(text);
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    bool hasDate = false;
    bool hasTime = false;
    static const QRegularExpression quoteForm(
        QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}[AaPp][Mm]$"));
    // The server's joined date and time is read as such in every locale; otherwise
    // the locale's forms come first so that day-first locales read typed dates right.
    bool ok = false;
    if (!clean.isEmpty()) {
        if (quoteForm.match(clean).hasMatch())
            ok = parseQuoteForm(clean, &date, &time, &hasDate, &hasTime);
        if (!ok)
            ok = parseLocaleForm(clean, locale, &date, &time, &hasDate, &hasTime);
        if (!ok)
            ok = parseQuoteForm(clean, &date, &time, &hasDate, &hasTime);
    }
    if (!ok) {
        m_dt = 0.0;
        m_status = invalid;
        return false;
    }
    if (!hasDate || (flags & VAR_TIMEVALUEONLY))
        date = QDate(1899, 12, 30);
    if (!hasTime || (flags & VAR_DATEVALUEONLY))
        time = QTime(0, 0);
    return SetDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()) == 0;
}
