#include "localeforms.h"

#include <QRegularExpression>
#include <QTime>

#include <memory>
#include <vector>

namespace platform {
namespace {

struct CParts {
    QDate date;
    int year = 0;
    int month = 0;
    int day = 0;
    int secOfDay = 0;
};

// One piece of a form: fixed text, a number, or a text chosen by the value.
struct CStep {
    enum Kind { Text, Day, Month, Year, ShortYear, Hour, Minute, Second, MonthName, DayName, AmPm };
    Kind kind = Text;
    int width = 1; // digits at least
    QString text;
    std::vector<QString> choices; // MonthName: 12, DayName: 7, AmPm: 2
    bool half = false;            // Hour: 1 to 12
};

// A form of the locale read into steps; Write gives what locale.toString gives.
class CForm {
public:
    CForm(const QLocale& locale, const QString& pattern, bool isDate) : m_pattern(pattern), m_bDate(isDate) {
        const QString zero = locale.zeroDigit();
        m_bExact = zero.size() == 1 && Read(locale);
        m_zero = zero.isEmpty() ? u'0' : zero.at(0).unicode();
        if (m_bExact)
            m_bExact = isDate ? CheckDates(locale) : CheckTimes(locale);
    }

    // Appends the text; out must have room for MaxSize() more characters.
    void Write(QChar*& out, const CParts& p) const {
        for (const CStep& s : m_steps) {
            switch (s.kind) {
            case CStep::Text:
                Copy(out, s.text);
                break;
            case CStep::Day:
                Number(out, p.day, s.width);
                break;
            case CStep::Month:
                Number(out, p.month, s.width);
                break;
            case CStep::Year:
                Number(out, p.year, 4);
                break;
            case CStep::ShortYear:
                Number(out, p.year % 100, 2);
                break;
            case CStep::Hour: {
                int h = p.secOfDay / 3600;
                if (s.half)
                    h = h % 12 == 0 ? 12 : h % 12;
                Number(out, h, s.width);
                break;
            }
            case CStep::Minute:
                Number(out, p.secOfDay / 60 % 60, s.width);
                break;
            case CStep::Second:
                Number(out, p.secOfDay % 60, s.width);
                break;
            case CStep::MonthName:
                Copy(out, s.choices[size_t(p.month - 1)]);
                break;
            case CStep::DayName:
                Copy(out, s.choices[size_t(p.date.dayOfWeek() - 1)]);
                break;
            case CStep::AmPm:
                Copy(out, s.choices[p.secOfDay < 12 * 3600 ? 0 : 1]);
                break;
            }
        }
    }

    bool Exact() const { return m_bExact; }
    qsizetype MaxSize() const { return m_nMaxSize; }

    // What Qt writes for the form.
    QString QtText(const QLocale& locale, const CParts& p) const {
        return m_bDate ? locale.toString(p.date, m_pattern)
                       : locale.toString(QTime(0, 0).addSecs(p.secOfDay), m_pattern);
    }

private:
    static void Copy(QChar*& out, const QString& text) {
        std::copy(text.cbegin(), text.cend(), out);
        out += text.size();
    }

    void Number(QChar*& out, int n, int width) const {
        char16_t digits[8];
        int k = 0;
        do {
            digits[k++] = char16_t(m_zero + n % 10);
            n /= 10;
        } while (n > 0);
        while (k < width)
            digits[k++] = m_zero;
        while (k > 0)
            *out++ = QChar(digits[--k]);
    }

    void AddText(const QString& text) {
        if (!m_steps.empty() && m_steps.back().kind == CStep::Text)
            m_steps.back().text += text;
        else
            m_steps.push_back({CStep::Text, 1, text, {}});
        m_nMaxSize += text.size();
    }

    void AddChoices(CStep::Kind kind, std::vector<QString> choices) {
        for (const QString& c : choices)
            m_nLongestChoice = std::max(m_nLongestChoice, c.size());
        m_nMaxSize += m_nLongestChoice;
        m_nLongestChoice = 0;
        m_steps.push_back({kind, 1, QString(), std::move(choices)});
    }

    // The form's letters as Qt reads them; false for one these steps do not write.
    bool Read(const QLocale& locale) {
        const QString& f = m_pattern;
        const qsizetype n = f.size();
        for (qsizetype i = 0; i < n;) {
            const QChar c = f.at(i);
            if (c == u'\'') {
                // Quoted text, where two quotes stand for one.
                if (i + 1 < n && f.at(i + 1) == u'\'') {
                    AddText(QStringLiteral("'"));
                    i += 2;
                    continue;
                }
                QString text;
                for (++i; i < n; ++i) {
                    if (f.at(i) == u'\'') {
                        if (i + 1 < n && f.at(i + 1) == u'\'') {
                            text += u'\'';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += f.at(i);
                }
                AddText(text);
                continue;
            }
            qsizetype repeat = 1;
            while (i + repeat < n && f.at(i + repeat) == c)
                ++repeat;
            const auto digits = [&](CStep::Kind kind, int most) {
                const int width = int(std::min<qsizetype>(repeat, most));
                m_steps.push_back({kind, width, QString(), {}});
                m_nMaxSize += 4;
                return qsizetype(width);
            };
            switch (c.unicode()) {
            case 'y':
                if (repeat >= 4) {
                    m_steps.push_back({CStep::Year, 4, QString(), {}});
                    m_nMaxSize += 4;
                    i += 4;
                } else if (repeat >= 2) {
                    m_steps.push_back({CStep::ShortYear, 2, QString(), {}});
                    m_nMaxSize += 2;
                    i += 2;
                } else {
                    AddText(QStringLiteral("y"));
                    ++i;
                }
                break;
            case 'M':
                if (repeat >= 3) {
                    const int take = repeat >= 4 ? 4 : 3;
                    std::vector<QString> names;
                    for (int m = 1; m <= 12; ++m)
                        names.push_back(locale.toString(QDate(2001, m, 15), QString(take, u'M')));
                    AddChoices(CStep::MonthName, std::move(names));
                    i += take;
                } else {
                    i += digits(CStep::Month, 2);
                }
                break;
            case 'd':
                if (repeat >= 3) {
                    const int take = repeat >= 4 ? 4 : 3;
                    std::vector<QString> names;
                    // 1 January 2001 was a Monday, Qt's first day of the week.
                    for (int d = 1; d <= 7; ++d)
                        names.push_back(locale.toString(QDate(2001, 1, d), QString(take, u'd')));
                    AddChoices(CStep::DayName, std::move(names));
                    i += take;
                } else {
                    i += digits(CStep::Day, 2);
                }
                break;
            case 'h':
            case 'H':
                i += digits(CStep::Hour, 2);
                m_steps.back().half = c == u'h';
                break;
            case 'm':
                i += digits(CStep::Minute, 2);
                break;
            case 's':
                i += digits(CStep::Second, 2);
                break;
            case 'a':
            case 'A': {
                const qsizetype take = i + 1 < n && f.at(i + 1).toLower() == u'p' ? 2 : 1;
                const QString token = f.mid(i, take);
                AddChoices(CStep::AmPm,
                           {locale.toString(QTime(1, 0), token), locale.toString(QTime(13, 0), token)});
                m_bAmPm = true;
                i += take;
                break;
            }
            case 'z':
            case 't':
                return false;
            default:
                AddText(QString(c));
                ++i;
                break;
            }
        }
        // 'h' counts the hours of a half day only when the form shows which half.
        for (CStep& s : m_steps)
            s.half = s.half && m_bAmPm;
        return true;
    }

    QString Written(const CParts& p) const {
        QString out(m_nMaxSize, Qt::Uninitialized);
        QChar* w = out.data();
        Write(w, p);
        out.truncate(w - out.constData());
        return out;
    }

    // The steps against Qt, over the values whose writing differs: short and long
    // numbers, every month and week day, both halves of the day.
    bool CheckDates(const QLocale& locale) const {
        std::vector<QDate> dates = {QDate(100, 1, 1),    QDate(999, 12, 31), QDate(1000, 2, 9),
                                    QDate(1899, 12, 30), QDate(2000, 2, 29), QDate(2009, 10, 10),
                                    QDate(9999, 12, 31)};
        for (int m = 1; m <= 12; ++m)
            dates.push_back(QDate(2026, m, m + 15));
        for (const QDate& d : dates) {
            CParts p;
            p.date = d;
            d.getDate(&p.year, &p.month, &p.day);
            if (Written(p) != locale.toString(d, m_pattern))
                return false;
        }
        return true;
    }

    bool CheckTimes(const QLocale& locale) const {
        for (int h = 0; h < 24; ++h) {
            for (int ms : {0, 7 * 60 + 9, 59 * 60 + 59, 10 * 60 + 10}) {
                CParts p;
                p.secOfDay = h * 3600 + ms;
                if (Written(p) != QtText(locale, p))
                    return false;
            }
        }
        return true;
    }

    QString m_pattern;
    std::vector<CStep> m_steps;
    qsizetype m_nMaxSize = 0;
    qsizetype m_nLongestChoice = 0;
    bool m_bDate;
    char16_t m_zero = u'0';
    bool m_bAmPm = false;
    bool m_bExact = false;
};

struct CLocaleForms {
    explicit CLocaleForms(const QLocale& l)
        : locale(l), date(l, ShortDateFormat(l), true), time(l, TimeFormatWithSeconds(l), false) {}
    QLocale locale;
    CForm date;
    CForm time;
};

// The forms of the last few locales asked for, the latest first; one list per thread.
const CLocaleForms& FormsOf(const QLocale& locale) {
    thread_local std::vector<std::unique_ptr<CLocaleForms>> cache;
    for (size_t i = 0; i < cache.size(); ++i) {
        if (cache[i]->locale == locale) {
            if (i > 0)
                std::rotate(cache.begin(), cache.begin() + qsizetype(i), cache.begin() + qsizetype(i) + 1);
            return *cache.front();
        }
    }
    if (cache.size() >= 4)
        cache.pop_back();
    cache.insert(cache.begin(), std::make_unique<CLocaleForms>(locale));
    return *cache.front();
}

CParts PartsOf(QDate date, int secOfDay) {
    CParts p;
    p.date = date;
    p.secOfDay = secOfDay;
    date.getDate(&p.year, &p.month, &p.day);
    return p;
}

// The texts of the forms given, in order, separated by one blank.
QString Text(const QLocale& locale, const CForm* first, const CForm* second, const CParts& p) {
    const CForm* forms[] = {first, second};
    const int count = second ? 2 : 1;
    qsizetype room = count - 1;
    for (int k = 0; k < count; ++k)
        room += forms[k]->Exact() ? forms[k]->MaxSize() : 0;
    QString out(room, Qt::Uninitialized);
    QChar* w = out.data();
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            *w++ = u' ';
        if (forms[k]->Exact()) {
            forms[k]->Write(w, p);
            continue;
        }
        const QString qt = forms[k]->QtText(locale, p);
        const qsizetype at = w - out.constData();
        out.resize(out.size() + qt.size());
        w = out.data() + at;
        std::copy(qt.cbegin(), qt.cend(), w);
        w += qt.size();
    }
    out.truncate(w - out.constData());
    return out;
}

} // namespace
} // namespace platform

QString WidenYear(QString format) {
    static const QRegularExpression lone(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(lone, QStringLiteral("yyyy"));
    return format;
}

QString ShortDateFormat(const QLocale& locale) {
    return WidenYear(locale.dateFormat(QLocale::ShortFormat));
}

QString TimeFormatWithSeconds(const QLocale& locale) {
    QString f = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    f.remove(zone);
    return f.trimmed();
}

QString LocaleDateText(const QLocale& locale, QDate date) {
    const platform::CLocaleForms& forms = platform::FormsOf(locale);
    return platform::Text(locale, &forms.date, nullptr, platform::PartsOf(date, 0));
}

QString LocaleTimeText(const QLocale& locale, int secOfDay) {
    const platform::CLocaleForms& forms = platform::FormsOf(locale);
    return platform::Text(locale, &forms.time, nullptr, platform::PartsOf(QDate(), secOfDay));
}

QString LocaleDateTimeText(const QLocale& locale, QDate date, int secOfDay) {
    const platform::CLocaleForms& forms = platform::FormsOf(locale);
    return platform::Text(locale, &forms.date, &forms.time, platform::PartsOf(date, secOfDay));
}
