#include "csvdate.h"

#include <QDate>

#include <array>

namespace {

struct Parts {
    std::array<int, 3> n{};
    std::array<int, 3> width{};
    QChar separator;
};

std::optional<Parts> Split(const QString& text) {
    QString t = text.trimmed();
    // A time after the date: "2024-03-15 10:30", "2024-03-15T10:30:00".
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i).isSpace() || t.at(i) == u'T') {
            t.truncate(i);
            break;
        }
    }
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
    const std::optional<Parts> p = Split(text);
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
        y = FullYear(p->n[2], p->width[2]);
        m = form == CsvDateForm::Us ? p->n[0] : p->n[1];
        d = form == CsvDateForm::Us ? p->n[1] : p->n[0];
    }
    if (p->width[1] > 2 || (p->width[0] != 4 && p->width[0] > 2) || !QDate(y, m, d).isValid())
        return std::nullopt;
    return COleDateTime(y, m, d, 0, 0, 0);
}

CsvDateForm GuessDateForm(const QStringList& cells) {
    int iso = 0;
    int us = 0;
    int european = 0;
    int dotted = 0;
    int either = 0;
    for (const QString& cell : cells) {
        const std::optional<Parts> p = Split(cell);
        if (!p)
            continue;
        if (p->width[0] == 4) {
            ++iso;
        } else if (p->n[0] > 12) {
            ++european;
        } else if (p->n[1] > 12) {
            ++us;
        } else {
            ++either;
            if (p->separator == u'.')
                ++dotted;
        }
    }
    if (european > us)
        return CsvDateForm::European;
    if (us > european)
        return CsvDateForm::Us;
    if (iso > 0 && either == 0)
        return CsvDateForm::Iso;
    return dotted > 0 ? CsvDateForm::European : CsvDateForm::Us;
}
