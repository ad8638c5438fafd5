#pragma once
// The Performance window of a portfolio: a period chooser, the chart of the holdings' market value
// and the money invested, the allocation by market value, the figures of the period in total and per
// holding, and realised gains, dividends, interest and commissions per calendar year; beside them
// the whole portfolio with its cash, the benchmark, monthly returns, income and risk, each figure
// explained on a click. Its prices and the benchmark's come from the quote server's history, kept in
// the cache folder; the period, view and benchmark are kept per portfolio in the settings.

#include "analysis.h"
#include "figures.h"
#include "periods.h"
#include "view.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>

class CDateAxis;
class CExplainPanel;
class CHistoryClient;
class CIncomeChart;
class CMarketFigures;
class CMonthlyTable;
class CReturnChart;
class QComboBox;
class QLineEdit;
class QPagedPaintDevice;
class CPerformanceDoc;
class CPeriodBar;
class CProfile;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPieSeries;
class QProgressBar;
class QTabWidget;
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

    // Which money the return chart, the value chart and the monthly table follow.
    enum class ReturnView { Holdings, Portfolio };
    void SetReturnView(ReturnView view);
    ReturnView CurrentReturnView() const { return m_returnView; }
    // The benchmark's symbol and its closes (null: the server does not know it), for a window made
    // without a document; with one, the settings name it and the server gives its closes.
    void SetBenchmark(const QString& symbol, const CloseSeries* closes);
    QString Benchmark() const { return m_benchmark; }
    // The cash now and the deposits and withdrawals, for a window made without a document.
    void SetCash(double cashToday, std::vector<CashMove> moves);
    const PerformanceAnalysis& Analysis() const { return m_analysis; }
    CMarketFigures* MarketFigures() const { return m_pMarket; }
    CReturnChart* ReturnChart() const { return m_pReturnChart; }
    CMonthlyTable* MonthlyTable() const { return m_pMonthly; }
    CIncomeChart* IncomeChart() const { return m_pIncome; }
    CExplainPanel* ExplainPanel() const { return m_pExplain; }
    // Shows how the figure of this key ("portfolio.irr", "monthly.2024-01") was reached.
    void ExplainFigure(const QString& key);
    // The figures and monthly returns as CSV, every chart as PNG and SVG, into folder; the names
    // written in *written, false with a message in *error at the first that fails.
    bool ExportTo(const QString& folder, QStringList* written, QString* error);
    bool PrintTo(QPagedPaintDevice* device);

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
    void FillMarket();
    void OnExport();
    void OnPrint(UINT id);
    void OnBenchmarkEdited();
    // The portfolio file's settings value name ("" without a file).
    QString PortfolioSettingName() const;
    // The first trade's day (today without one): every period's fetch starts before it.
    QDate FirstDay() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CProfile& m_profile;
    QDate m_today;
    Period m_period;
    bool m_bLoaded = false;
    std::vector<Trade> m_trades;
    PriceBook m_prices;
    PerformanceReport m_report;
    PerformanceAnalysis m_analysis;
    ReturnView m_returnView = ReturnView::Holdings;
    double m_cashToday = 0.0;
    std::vector<CashMove> m_moves;
    QString m_benchmark;
    CloseSeries m_benchmarkCloses;
    bool m_bBenchmarkKnown = false;
    bool m_bBenchmarkOnly = false; // the fetch running asks for the benchmark alone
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
    QComboBox* m_pViewChoice;
    QLineEdit* m_pBenchmarkEdit;
    QTabWidget* m_pChartTabs;
    QTabWidget* m_pTabs;
    CMarketFigures* m_pMarket;
    CReturnChart* m_pReturnChart;
    CMonthlyTable* m_pMonthly;
    CIncomeChart* m_pIncome;
    CExplainPanel* m_pExplain;
    QWidget* m_pSummary;
    std::vector<std::pair<QString, double>> m_slices; // as the pie shows them
};
