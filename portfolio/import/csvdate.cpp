#include "csvdate.h"

#include <QDate>

#include <array>

namespace portfolio {
namespace {

struct Parts {
    std::array<int, 3> n{};
    std::array<int, 3> width{};
    QChar separator;
};

std::optional<Parts> SplitDate(QStringView t);

// Whether rest (what follows the date) is a time of day: "10:30", "4:00PM",
// "T10:30:00", "10:30:00.000Z", "10:30+02:00"; or an "as of" date.
bool IsTimeOrAsOf(QStringView rest) {
    rest = rest.trimmed();
    if (rest.isEmpty())
        return true;
    if (rest.startsWith(QLatin1String("as of "), Qt::CaseInsensitive))
        return SplitDate(rest.sliced(6).trimmed()).has_value();
    qsizetype i = 0;
    auto number = [&](int maxDigits, int max) {
        int v = 0;
        int digits = 0;
        while (i < rest.size() && rest[i].isDigit() && rest[i].unicode() < 128 && digits < maxDigits) {
            v = v * 10 + (rest[i].unicode() - '0');
            ++digits;
            ++i;
        }
        return digits > 0 && v <= max ? v : -1;
    };
    if (number(2, 23) < 0 || i >= rest.size() || rest[i] != u':')
        return false;
    ++i;
    if (number(2, 59) < 0)
        return false;
    if (i < rest.size() && rest[i] == u':') {
        ++i;
        if (number(2, 60) < 0)
            return false;
        if (i < rest.size() && (rest[i] == u'.' || rest[i] == u',')) {
            ++i;
            if (number(9, 999999999) < 0)
                return false;
        }
    }
    QStringView tail = rest.sliced(i).trimmed();
    if (tail.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0 ||
        tail.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0 || tail == u"Z" || tail.isEmpty())
        return true;
    // A zone: +02:00, -0500.
    if (tail.size() >= 3 && (tail[0] == u'+' || tail[0] == u'-')) {
        for (qsizetype k = 1; k < tail.size(); ++k) {
            if (!(tail[k].isDigit() || (tail[k] == u':' && k == 3)))
                return false;
        }
        return tail.size() <= 6;
    }
    return false;
}

std::optional<Parts> SplitDate(QStringView t) {
    t = t.trimmed();
    // What follows the date: a time or an "as of" date.
    qsizetype end = t.size();
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i).isSpace() || t.at(i) == u'T') {
            end = i;
            break;
        }
    }
    if (end < t.size() && !IsTimeOrAsOf(t.at(end) == u'T' ? t.sliced(end + 1) : t.sliced(end)))
        return std::nullopt;
    if (end < t.size() && t.at(end) == u'T' && t.sliced(end + 1).trimmed().isEmpty())
        return std::nullopt;
    t.truncate(end);
    Parts p;
    int part = 0;
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) {
            if (p.width[size_t(part)] >= 4)
                return std::nullopt;
            p.n[size_t(part)] = p.n[size_t(part)] * 10 + (c.unicode() - '0');
            ++p.width[size_t(part)];
        } else if (c == u'-' || c == u'/' || c == u'.') {
            if (part == 2 || p.width[size_t(part)] == 0 || (part == 1 && c != p.separator))
                return std::nullopt;
            p.separator = c;
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || p.width[2] == 0)
        return std::nullopt;
    return p;
}

int FullYear(int year, int width) {
    if (width > 2)
        return year;
    return year < 70 ? 2000 + year : 1900 + year;
}

} // namespace
} // namespace portfolio

QString CsvDateFormName(CsvDateForm form) {
    switch (form) {
    case CsvDateForm::Iso:
        return QStringLiteral("ISO (YYYY-MM-DD)");
    case CsvDateForm::Us:
        return QStringLiteral("US (MM/DD/YYYY)");
    case CsvDateForm::European:
        return QStringLiteral("European (DD.MM.YYYY)");
    }
    return QString();
}

std::optional<COleDateTime> ParseCsvDate(const QString& text, CsvDateForm form) {
    const std::optional<portfolio::Parts> p = portfolio::SplitDate(text);
    if (!p)
        return std::nullopt;
    int y = 0;
    int m = 0;
    int d = 0;
    if (p->width[0] == 4) {
        y = p->n[0];
        m = p->n[1];
        d = p->n[2];
        if (p->width[2] > 2)
            return std::nullopt;
    } else if (form == CsvDateForm::Iso || (p->width[2] != 2 && p->width[2] != 4)) {
        return std::nullopt;
    } else {
        y = portfolio::FullYear(p->n[2], p->width[2]);
        m = form == CsvDateForm::Us ? p->n[0] : p->n[1];
        d = form == CsvDateForm::Us ? p->n[1] : p->n[0];
    }
    if (p->width[1] > 2 || (p->width[0] != 4 && p->width[0] > 2) || !QDate(y, m, d).isValid())
        return std::nullopt;
    return COleDateTime(y, m, d, 0, 0, 0);
}

CsvDateForm GuessDateForm(const QStringList& cells) {
    CsvDateFormTally tally;
    for (const QString& cell : cells)
        tally.Add(cell);
    return tally.Form();
}

void CsvDateFormTally::Add(const QString& cell) {
    const std::optional<portfolio::Parts> p = portfolio::SplitDate(cell);
    if (!p)
        return;
    if (p->width[0] == 4) {
        ++m_iso;
    } else if (p->n[0] > 12) {
        ++m_european;
    } else if (p->n[1] > 12) {
        ++m_us;
    } else {
        ++m_either;
        if (p->separator == u'.')
            ++m_dotted;
    }
}

CsvDateForm CsvDateFormTally::Form() const {
    if (m_european > m_us)
        return CsvDateForm::European;
    if (m_us > m_european)
        return CsvDateForm::Us;
    if (m_iso > 0 && m_either == 0)
        return CsvDateForm::Iso;
    return m_dotted > 0 ? CsvDateForm::European : CsvDateForm::Us;
}
