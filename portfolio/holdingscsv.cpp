#include "holdingscsv.h"

#include "csvwriter.h"
#include "portfoliocolumns.h"
#include "tickerobj.h"

QStringList HoldingsCsvHeader() {
    QStringList out;
    for (const char16_t* title : kPortfolioColumnTitles)
        out << QString::fromUtf16(title);
    out << QStringLiteral("Company") << QStringLiteral("Comment");
    return out;
}

QStringList HoldingCsvFields(const CTickerObj& h) {
    // The derived values as UpdateValues makes them, without touching the record.
    const double cost = h.m_dShares * h.m_dPurchasePrice;
    const double value = h.m_dShares * h.m_dLastTrade;
    return {h.m_strTicker,
            CCsvWriter::Number(h.m_dShares),
            CCsvWriter::Amount(h.m_dPurchasePrice),
            CCsvWriter::Amount(cost),
            CCsvWriter::Amount(h.m_dLastTrade),
            CCsvWriter::Amount(h.m_dChange),
            CCsvWriter::Amount(value),
            CCsvWriter::Amount(value - cost),
            CCsvWriter::Date(h.m_dtLastTrade),
            h.m_strCompany,
            h.m_strComment};
}

QByteArray HoldingsCsv(const std::vector<const CTickerObj*>& holdings) {
    CCsvWriter csv;
    csv.AddRow(HoldingsCsvHeader());
    for (const CTickerObj* h : holdings)
        csv.AddRow(HoldingCsvFields(*h));
    return csv.ToUtf8();
}
