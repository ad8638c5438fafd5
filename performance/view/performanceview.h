#pragma once
// The Performance window of a portfolio: a period chooser, the chart of the holdings' market value
// and the money invested, the allocation by market value, the figures of the period in total and per
// holding, and realised gains, dividends, interest and commissions per calendar year. Its prices
// come from the quote server's history, kept in the cache folder.

#include "figures.h"
#include "periods.h"
#include "view.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>

class CDateAxis;
class CHistoryClient;
class CPerformanceDoc;
class CPeriodBar;
class CProfile;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPieSeries;
class QProgressBar;
class QTimer;
class QTableWidget;
class QValueAxis;

class CPerformanceView : public CView {
    Q_OBJECT
public:
    // How long a fetch may take before the figures are shown without its prices.
    static constexpr int kProvisionalMsecs = 300;
    explicit CPerformanceView(CProfile& profile, QWidget* parent = nullptr);
    ~CPerformanceView() override;

    CPerformanceDoc* GetDocument() const;
    // The day the figures end on (today unless a test sets it before the first update).
    void SetToday(const QDate& today) { m_today = today; }

    void OnInitialUpdate() override;
    void OnUpdate(IView* sender, long hint) override;
    // The summary bar shows this window's portfolio while it is the active one.
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    // Apart from the portfolio window on the same file.
    QString GetPlacementKey() const override;
    // Refresh (F5): the portfolio file read again, the missing prices fetched, the figures again.
    void OnRefresh();
    // Room for both charts and the tables at a first open.
    QSize sizeHint() const override { return QSize(1120, 760); }
    QSize GetInitialSize(const QSize& area) const override;

    // The figures and every chart and table for a period.
    void SetPeriod(Period period);
    // Shows these trades and closes instead of the document's and the server's (for a window made
    // without a document).
    void SetData(std::vector<Trade> trades, PriceBook prices);
    Period CurrentPeriod() const { return m_period; }
    bool PricesLoaded() const { return m_bLoaded; }

    const PerformanceReport& Report() const { return m_report; }
    QTableWidget* HoldingsTable() const { return m_pHoldings; }
    QTableWidget* YearsTable() const { return m_pYears; }
    QLineSeries* ValueSeries() const { return m_pValue; }
    QLineSeries* InvestedSeries() const { return m_pInvested; }
    QPieSeries* Allocation() const { return m_pPie; }
    QLabel* StatusLabel() const { return m_pStatus; }
    QProgressBar* Progress() const { return m_pProgress; }
    // The holdings whose prices are missing on some day of the period, and which days.
    const QMap<QString, QString>& MissingPriceTexts() const { return m_missing; }
    QLabel* FigureLabel(const QString& name) const;
    CPeriodBar* PeriodBar() const { return m_pPeriodBar; }
    QChartView* ValueChartView() const { return m_pValueView; }
    QChartView* AllocationChartView() const { return m_pPieView; }

signals:
    // The prices are in and the figures drawn.
    void PricesReady();

private:
    void LoadTrades();
    void FetchPrices();
    void OnPrices(const PriceBook& prices, const QStringList& problems);
    void ShowFetching(bool fetching);
    void DrawProvisionally();
    QString MissingText(const HoldingFigures& holding) const;
    void FindMissing();
    void FillStatus();
    bool AtTradePrice(const HoldingFigures& holding) const;
    void Redraw();
    void FillSummary();
    void FillHoldings();
    void FillYears();
    void FillCharts();

    CProfile& m_profile;
    QDate m_today;
    Period m_period;
    bool m_bLoaded = false;
    std::vector<Trade> m_trades;
    PriceBook m_prices;
    PerformanceReport m_report;
    CHistoryClient* m_pClient = nullptr;
    QHash<QString, QList<std::pair<QDate, QDate>>> m_unanswered; // by the last fetch
    QStringList m_problems;
    QMap<QString, QString> m_missing; // ticker: the days without prices, in words

    CPeriodBar* m_pPeriodBar;
    QLabel* m_pStatus;
    QProgressBar* m_pProgress;
    QTimer* m_pProvisional; // figures before the prices, for a fetch that takes a while
    QWidget* m_pFigures;
    QWidget* m_pCharts;
    QChart* m_pValueChart;
    QChartView* m_pValueView;
    QLineSeries* m_pValue;
    QLineSeries* m_pInvested;
    CDateAxis* m_pDates;
    QValueAxis* m_pMoney;
    QChart* m_pPieChart;
    QPieSeries* m_pPie;
    QChartView* m_pPieView;
    QTableWidget* m_pHoldings;
    QTableWidget* m_pYears;
    QList<QLabel*> m_figures;
    std::vector<std::pair<QString, double>> m_slices; // as the pie shows them
};
