#include "historycsv.h"

#include "csvwriter.h"
#include "historyrows.h"
#include "tickerobj.h"

QStringList HistoryCsvHeader() {
    return ColumnTitles(kHistoryColumns) << QStringLiteral("Comment");
}

QStringList HistoryEntryCsvFields(const CTickerObj& e) {
    QStringList out =
        IsKnownHistoryType(e) ? CsvFields(kHistoryColumns, e) : QStringList(kHistoryColumnCount);
    return out << HistoryComment(e, true);
}

QByteArray HistoryCsv(const std::vector<const CTickerObj*>& entries) {
    CCsvWriter csv;
    csv.AddRow(HistoryCsvHeader());
    for (const CTickerObj* e : entries)
        csv.AddRow(HistoryEntryCsvFields(*e));
    return csv.ToUtf8();
}
