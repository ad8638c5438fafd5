#pragma once
// The holdings view's returns by calendar month: one row a year, a column a month and the year's
// total, each cell tinted by the return's sign (green up, red down) and size, its text kept readable
// on the tint.

#include "monthly.h"

#include <QTableWidget>

class CMonthlyTable : public QTableWidget {
    Q_OBJECT
public:
    explicit CMonthlyTable(QWidget* parent = nullptr);
    void SetReturns(const MonthlyReturns& returns);
    // The table as CSV: Year, Jan .. Dec, Year total, ratios as numbers ("" for months outside).
    QByteArray Csv() const;

signals:
    // A cell clicked or activated: "monthly.2024-03", or "yearly.2024" for a year's total.
    void ExplainRequested(const QString& key);

private:
    MonthlyReturns m_returns;
};
