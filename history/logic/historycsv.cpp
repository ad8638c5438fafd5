#include "historycsv.h"

#include "csvwriter.h"
#include "historyrows.h"
#include "tickerobj.h"

QStringList HistoryCsvHeader() {
    return ColumnTitles(kHistoryColumns) << QStringLiteral("Comment") << QStringLiteral("Commission");
}

QStringList HistoryEntryCsvFields(const CTickerObj& e) {
    QStringList out =
        IsKnownHistoryType(e) ? CsvFields(kHistoryColumns, e) : QStringList(kHistoryColumnCount);
    // The commission a purchase or sale paid, so that an import of the file books it again.
    QString commission;
    if (e.m_nType == CTickerObj::Purchase)
        commission = CCsvWriter::Amount(e.m_dCommission);
    else if (e.m_nType == CTickerObj::Sale)
        commission = CCsvWriter::Amount(e.m_dSaleCommission);
    return out << HistoryComment(e, true) << commission;
}

QByteArray HistoryCsv(const std::vector<const CTickerObj*>& entries) {
    CCsvWriter csv;
    csv.AddRow(HistoryCsvHeader());
    for (const CTickerObj* e : entries)
        csv.AddRow(HistoryEntryCsvFields(*e));
    return csv.ToUtf8();
}
