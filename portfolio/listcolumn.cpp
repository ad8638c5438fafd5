#include "listcolumn.h"

#include "tickerobj.h"

int Ascending(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString SignedChangeText(CTickerObj& record) {
    const QString& text = record.FormatChange();
    return record.m_dChange > 0 ? QLatin1Char('+') + text : text;
}

QString CellText(std::span<const CListColumn> columns, CTickerObj& record, int column, CTimeTexts* times) {
    if (column < 0 || size_t(column) >= columns.size() || !columns[size_t(column)].text)
        return QString();
    return columns[size_t(column)].text(record, times);
}

bool SortsAscending(const CListColumn& column, int direction) {
    return (direction == 0) != column.highFirst;
}

int CompareByColumn(std::span<const CListColumn> columns, const CTickerObj* a, const CTickerObj* b,
                    int column, int direction) {
    if (column < 0 || size_t(column) >= columns.size() || !columns[size_t(column)].order)
        return 0;
    const CListColumn& c = columns[size_t(column)];
    const int r = c.order(*a, *b);
    return SortsAscending(c, direction) ? r : -r;
}

QStringList ColumnTitles(std::span<const CListColumn> columns) {
    QStringList out;
    out.reserve(qsizetype(columns.size()));
    for (const CListColumn& column : columns)
        out << QString::fromUtf16(column.title);
    return out;
}

QStringList CsvFields(std::span<const CListColumn> columns, const CTickerObj& record) {
    QStringList out;
    out.reserve(qsizetype(columns.size()));
    for (const CListColumn& column : columns)
        out << (column.csv ? column.csv(record) : QString());
    return out;
}
