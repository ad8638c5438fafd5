#pragma once
// Dividends and interest: stacked bars by month or by year, the trailing twelve months' total and
// each holding's dividends of those days with its yield on cost.

#include "income.h"

#include <QWidget>

class QBarCategoryAxis;
class QBarSet;
class QChartView;
class QComboBox;
class QLabel;
class QStackedBarSeries;
class QTableWidget;
class QValueAxis;

class CIncomeChart : public QWidget {
    Q_OBJECT
public:
    explicit CIncomeChart(QWidget* parent = nullptr);
    void SetIncome(const IncomeFigures& income);
    bool ByYear() const;
    void SetByYear(bool byYear);
    QChartView* ChartView() const { return m_pView; }
    QBarSet* Dividends() const { return m_pDividends; }
    QBarSet* Interest() const { return m_pInterest; }
    QTableWidget* PerHolding() const { return m_pHoldings; }
    QLabel* Trailing() const { return m_pTrailing; }

private:
    void FillBars();

    IncomeFigures m_income;
    QComboBox* m_pBy;
    QLabel* m_pTrailing;
    QChartView* m_pView;
    QStackedBarSeries* m_pBars;
    QBarSet* m_pDividends;
    QBarSet* m_pInterest;
    QBarCategoryAxis* m_pCategories;
    QValueAxis* m_pMoney;
    QTableWidget* m_pHoldings;
};
