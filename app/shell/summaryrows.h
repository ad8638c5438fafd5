#pragma once
// The rows of the summary bar for the document of the active window: a portfolio's
// profit or loss per holding and its totals, a history's profit or loss per entry and
// their sum, a stock watch's count of symbols. Pure logic, so the sums can be checked
// without a window.

#include <QString>

#include <vector>

class CUserObj;

struct CSummaryRow {
    QString m_strDescription;
    QString m_strValue;
    bool operator==(const CSummaryRow&) const = default;
};

struct CSummary {
    std::vector<CSummaryRow> m_rows;
    // The money sums as the frame keeps them ("$ %.2f"); empty when there is none.
    QString m_strTotal;
    QString m_strTotalValue;
    QString m_strGrandTotal;
};

// The line between the entries and their totals, in both columns.
inline const QString kSummarySeparator = QStringLiteral("_________");

CSummary PortfolioSummary(const CUserObj& user);
CSummary HistorySummary(const CUserObj& user);
CSummary WatchSummary(const CUserObj& user);
