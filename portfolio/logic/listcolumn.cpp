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

unsigned GainLossColumns(std::span<const CListColumn> columns) {
    unsigned mask = 0;
    for (size_t i = 0; i < columns.size() && i < 32; ++i)
        mask |= columns[i].gainLoss ? 1u << i : 0u;
    return mask;
}

int ChangeIconColumn(std::span<const CListColumn> columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].changeIcon)
            return int(i);
    }
    return -1;
}
