#include "holdingscsv.h"

#include "csvwriter.h"
#include "portfoliocolumns.h"
#include "tickerobj.h"

QStringList HoldingsCsvHeader() {
    return ColumnTitles(kPortfolioColumns) << QStringLiteral("Company") << QStringLiteral("Comment");
}

QStringList HoldingCsvFields(const CTickerObj& h) {
    return CsvFields(kPortfolioColumns, h) << h.m_strCompany << h.m_strComment;
}

QByteArray HoldingsCsv(const std::vector<const CTickerObj*>& holdings) {
    CCsvWriter csv;
    csv.AddRow(HoldingsCsvHeader());
    for (const CTickerObj* h : holdings)
        csv.AddRow(HoldingCsvFields(*h));
    return csv.ToUtf8();
}
