#include "historycsv.h"

#include "csvwriter.h"
#include "historyrows.h"
#include "tickerobj.h"

QStringList HistoryCsvHeader() {
    QStringList out;
    for (const CListColumn& column : kHistoryColumns)
        out << QString::fromUtf16(column.title);
    out << QStringLiteral("Comment");
    return out;
}

QStringList HistoryEntryCsvFields(const CTickerObj& e) {
    QStringList out(kHistoryColumnCount + 1);
    out[kHistoryColumnCount] = e.m_strComment;
    if (e.m_nType < CTickerObj::Purchase || e.m_nType > CTickerObj::Other)
        return out;
    const bool sale = e.m_nType == CTickerObj::Sale;
    const double price = sale ? e.m_dSalePrice : e.m_dPurchasePrice;
    out[0] = CTickerObj::TypeName(e.m_nType);
    out[1] = CCsvWriter::Date(e.m_dtPurchase);
    out[2] = sale ? CCsvWriter::Date(e.m_dtSale) : QString();
    out[3] = e.m_strTicker;
    out[4] = CCsvWriter::Number(e.m_dShares);
    out[5] = CCsvWriter::Amount(price);
    out[6] = CCsvWriter::Amount(price * e.m_dShares);
    out[7] = CCsvWriter::Amount(e.m_dProfit);
    return out;
}

QByteArray HistoryCsv(const std::vector<const CTickerObj*>& entries) {
    CCsvWriter csv;
    csv.AddRow(HistoryCsvHeader());
    for (const CTickerObj* e : entries)
        csv.AddRow(HistoryEntryCsvFields(*e));
    return csv.ToUtf8();
}
