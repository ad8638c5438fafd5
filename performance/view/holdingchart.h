#pragma once
// The chart of one ticker: its daily closes over a period, with the portfolio's purchases and sales of
// it marked. A window of its own beside the list it was opened from; the portfolio and stock watch
// lists open it with Chart... in their context menus.

#include "closeseries.h"
#include "periods.h"
#include "trades.h"

#include <QDate>
#include <QWidget>

class CDateAxis;
class CHistoryClient;
class CPeriodBar;
class CProfile;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class CHoldingChart : public QWidget {
    Q_OBJECT
public:
    // trades: the portfolio's (empty for a watch entry); profile names the quote server.
    CHoldingChart(const QString& ticker, std::vector<Trade> trades, CProfile& profile, const QDate& today,
                  QWidget* parent = nullptr);

    void SetPeriod(Period period);
    bool PricesLoaded() const { return m_bLoaded; }
    QLineSeries* Closes() const { return m_pCloses; }
    QScatterSeries* Purchases() const { return m_pPurchases; }
    QScatterSeries* Sales() const { return m_pSales; }
    QLabel* StatusLabel() const { return m_pStatus; }
    CPeriodBar* PeriodBar() const { return m_pPeriodBar; }
    QChartView* ChartView() const { return m_pView; }

signals:
    void PricesReady();

private:
    void Redraw();

    QString m_ticker;
    std::vector<Trade> m_trades;
    QDate m_today;
    Period m_period = Period::OneYear;
    bool m_bLoaded = false;
    CloseSeries m_closes;
    CHistoryClient* m_pClient;
    CPeriodBar* m_pPeriodBar;
    QLabel* m_pStatus;
    QChart* m_pChart;
    QLineSeries* m_pCloses;
    QScatterSeries* m_pPurchases;
    QScatterSeries* m_pSales;
    CDateAxis* m_pDates;
    QChartView* m_pView;
    QValueAxis* m_pPrices;
};

// Opens the chart of ticker as a window of its own above parent's window, over the middle of its
// windows' area (a main window's central widget), deleted when closed.
CHoldingChart* ShowHoldingChart(QWidget* parent, CProfile& profile, const QString& ticker,
                                std::vector<Trade> trades, const QDate& today = QDate::currentDate());
