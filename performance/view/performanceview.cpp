#include "performanceview.h"

#include "benchmarksetting.h"
#include "cashmoves.h"
#include "chartdata.h"
#include "childframe.h"
#include "commandids.h"
#include "contrast.h"
#include "csvwriter.h"
#include "dateaxis.h"
#include "explainpanel.h"
#include "framenotify.h"
#include "historyclient.h"
#include "incomechart.h"
#include "marketfigures.h"
#include "missingprices.h"
#include "moneyrounding.h"
#include "monthlytable.h"
#include "numberformat.h"
#include "performancedoc.h"
#include "performanceexport.h"
#include "periodbar.h"
#include "profile.h"
#include "quoteserverurl.h"
#include "returnchart.h"
#include "servinggateway.h"
#include "simulatednote.h"
#include "userobj.h"
#include "windowplacement.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace performance {
namespace {

constexpr int kMaxSlices = 10;

// The summary's figures in the order FillSummary gives them: the name a test asks for, the caption,
// the place in the grid (the period's own returns beside their yearly rates) and the key that
// explains it.
struct FigureRow {
    const char16_t* name;
    const char16_t* caption;
    int row;
    int column;
    const char16_t* key;
};
constexpr FigureRow kFigureRows[] = {
    {u"Value", u"Value", 0, 0, u"value"},
    {u"Invested", u"Invested", 1, 0, u"invested"},
    {u"TTWROR", u"TTWROR (period)", 0, 1, u"ttwror"},
    {u"TTWROR per year", u"TTWROR per year", 1, 1, u"ttwror_annualised"},
    {u"IRR", u"IRR (period)", 2, 1, u"irr"},
    {u"IRR per year", u"IRR per year", 3, 1, u"irr_annualised"},
    {u"Realised", u"Realised", 0, 2, u"realised"},
    {u"Unrealised", u"Unrealised", 2, 0, u"unrealised"},
    {u"Dividends", u"Dividends", 1, 2, u"dividends"},
    {u"Interest", u"Interest", 2, 2, u"interest"},
    {u"Commissions", u"Commissions", 3, 2, u"commissions"},
};
const QString kNoYearlyRate = QStringLiteral("\u2013");
const QString kNoYearlyRateTip = QStringLiteral("Given only for periods longer than 365 days");
// What a figure that rests on prices says when some were not known.
const QString kAtTradePrice = QStringLiteral(" (trade price)");
const QString kIncomplete = QStringLiteral(" (incomplete)");

// The views of the return chart, as the settings keep them.
const QStringList kReturnViewNames{QStringLiteral("Holdings"), QStringLiteral("Portfolio")};

// To the cent as the command line's JSON has it, not as printf would round the binary value.
QString shownMoney(double v) {
    return CNumberFormat::Dollars(RoundedCents(v));
}
QString percent(double v) {
    return CNumberFormat::Fixed2(v * 100.0) + QStringLiteral(" %");
}
QString rate(const std::optional<double>& r) {
    return r ? percent(*r) : QStringLiteral("none");
}

QTableWidget* makeTable(const QStringList& headers, QWidget* parent) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(false);
    return t;
}

// Cells are made once and their texts changed after: a period change touches hundreds of them.
void setRow(QTableWidget* t, int row, const QStringList& texts, bool bold = false) {
    for (int c = 0; c < texts.size(); ++c) {
        QTableWidgetItem* item = t->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(row, c, item);
        }
        if (item->font().bold() != bold) {
            QFont f = item->font();
            f.setBold(bold);
            item->setFont(f);
        }
        if (item->text() != texts.at(c))
            item->setText(texts.at(c));
    }
}

Period storedPeriod(const CProfile& profile) {
    Period p = Period::All;
    PeriodFromLabel(profile.GetProfileString(Setting::kPerformancePeriod), &p);
    return p;
}

// The file's own period, else the last chosen in any window.
Period storedPeriodOf(const CProfile& profile, const QString& name) {
    Period p = storedPeriod(profile);
    if (!name.isEmpty())
        PeriodFromLabel(profile.GetProfileString(QString::fromUtf16(Setting::kPerformancePeriodOfFile), name),
                        &p);
    return p;
}

} // namespace
} // namespace performance

CPerformanceView::CPerformanceView(CProfile& profile, QWidget* parent)
    : CView(parent), m_profile(profile), m_today(QDate::currentDate()),
      m_period(performance::storedPeriod(profile)) {
    // A window made smaller than its charts and tables need (Tile, a small screen) scrolls them.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    auto* top = new QHBoxLayout;
    m_pPeriodBar = new CPeriodBar(m_period, this);
    m_pStatus = new QLabel(this);
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A row of its own, wrapped to the width the window has: the missing prices it names are
    // read whole and never widen the window.
    m_pStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pStatus->setWordWrap(true);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setTextVisible(false);
    m_pProgress->setMaximumWidth(160);
    m_pProgress->hide();
    top->addWidget(m_pPeriodBar);
    top->addStretch(1);
    top->addWidget(m_pProgress);
    layout->addLayout(top);
    // The window's output beside the periods: one row of choices fits a 1024 pixel screen.
    auto* exportButton = new QPushButton(QStringLiteral("E&xport..."), this);
    exportButton->setToolTip(
        QStringLiteral("The figures and monthly returns as CSV, the charts as PNG and SVG"));
    auto* printButton = new QPushButton(QStringLiteral("&Print..."), this);
    top->addWidget(exportButton);
    top->addWidget(printButton);
    // Which money the returns follow and what they are compared with.
    auto* choices = new QHBoxLayout;
    auto* viewLabel = new QLabel(QStringLiteral("&Returns of:"), this);
    m_pViewChoice = new QComboBox(this);
    m_pViewChoice->addItems(
        {QStringLiteral("Holdings (securities only)"), QStringLiteral("Portfolio (with cash)")});
    m_pViewChoice->setObjectName(QStringLiteral("returnView"));
    viewLabel->setBuddy(m_pViewChoice);
    auto* benchLabel = new QLabel(QStringLiteral("&Benchmark:"), this);
    m_pBenchmarkEdit = new QLineEdit(this);
    m_pBenchmarkEdit->setToolTip(
        QStringLiteral("The ticker this portfolio is compared with (Enter to fetch it)"));
    m_pBenchmarkEdit->setObjectName(QStringLiteral("benchmark"));
    m_pBenchmarkEdit->setMaxLength(20);
    m_pBenchmarkEdit->setMinimumWidth(
        m_pBenchmarkEdit->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWW")));
    benchLabel->setBuddy(m_pBenchmarkEdit);
    choices->addWidget(viewLabel);
    choices->addWidget(m_pViewChoice);
    choices->addSpacing(12);
    choices->addWidget(benchLabel);
    choices->addWidget(m_pBenchmarkEdit);
    choices->addStretch(1);
    layout->addLayout(choices);
    layout->addWidget(m_pStatus);
    layout->addWidget(new CSimulatedNote(this));

    m_pValueChart = new QChart;
    // The charts' own colours follow the desktop's: light text on a dark chart on a dark desktop.
    const QChart::ChartTheme theme = IsDarkBackground(palette().color(QPalette::Window))
                                         ? QChart::ChartThemeDark
                                         : QChart::ChartThemeLight;
    m_pValueChart->setTheme(theme);
    m_pValueChart->setTitle(QStringLiteral("Market value and money invested"));
    m_pValue = new QLineSeries(m_pValueChart);
    m_pValue->setName(QStringLiteral("Market value"));
    m_pInvested = new QLineSeries(m_pValueChart);
    m_pInvested->setName(QStringLiteral("Money invested"));
    m_pValueChart->addSeries(m_pValue);
    m_pValueChart->addSeries(m_pInvested);
    m_pDates = new CDateAxis(m_pValueChart);
    m_pMoney = new QValueAxis(m_pValueChart);
    m_pMoney->setLabelFormat(QStringLiteral("$ %.0f"));
    m_pValueChart->addAxis(m_pMoney, Qt::AlignLeft);
    for (QLineSeries* s : {m_pValue, m_pInvested}) {
        s->attachAxis(m_pDates->Axis());
        s->attachAxis(m_pMoney);
    }
    m_pValueChart->legend()->setAlignment(Qt::AlignBottom);
    m_pValueView = new QChartView(m_pValueChart, this);
    m_pValueView->setRenderHint(QPainter::Antialiasing);
    m_pValueView->setMinimumSize(360, 220);

    m_pPieChart = new QChart;
    m_pPieChart->setTheme(theme);
    m_pPieChart->setTitle(QStringLiteral("Allocation by market value"));
    m_pPie = new QPieSeries(m_pPieChart);
    m_pPieChart->addSeries(m_pPie);
    m_pPieChart->legend()->setAlignment(Qt::AlignRight);
    auto* pieView = m_pPieView = new QChartView(m_pPieChart, this);
    pieView->setRenderHint(QPainter::Antialiasing);
    // Below this the legend is given too little room and cuts the names and shares.
    pieView->setMinimumSize(420, 220);

    m_pReturnChart = new CReturnChart(this);
    m_pChartTabs = new QTabWidget(this);
    m_pChartTabs->setObjectName(QStringLiteral("chartTabs"));
    m_pChartTabs->addTab(m_pValueView, QStringLiteral("Market &value"));
    m_pChartTabs->addTab(m_pReturnChart, QStringLiteral("&Against the benchmark"));
    // The allocation on a tab of its own: side by side the charts need more than a 1024 pixel
    // screen leaves beside the summary bar, and the window had to be scrolled sideways.
    m_pChartTabs->addTab(pieView, QStringLiteral("A&llocation"));
    auto* charts = m_pCharts = m_pChartTabs;

    auto* summary = m_pSummary = new QWidget(this);
    auto* grid = new QGridLayout(summary);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setHorizontalSpacing(12);
    for (const performance::FigureRow& f : performance::kFigureRows) {
        auto* name = new QLabel(QString::fromUtf16(f.caption) + u':', summary);
        auto* value = new QLabel(summary);
        value->setObjectName(QString::fromUtf16(f.name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(name, f.row, f.column * 2);
        grid->addWidget(value, f.row, f.column * 2 + 1);
        // A click on the figure explains it.
        const QString clickTip = QStringLiteral("Click to see how it was reached");
        value->setToolTip(value->objectName().endsWith(QLatin1String("per year"))
                              ? performance::kNoYearlyRateTip + u'\n' + clickTip
                              : clickTip);
        value->setCursor(Qt::PointingHandCursor);
        value->installEventFilter(this);
        m_figures.append(value);
    }

    m_pHoldings = performance::makeTable({QStringLiteral("Ticker"), QStringLiteral("Shares"),
                                          QStringLiteral("Value"), QStringLiteral("Invested"),
                                          QStringLiteral("Unrealised"), QStringLiteral("Realised"),
                                          QStringLiteral("Dividends"), QStringLiteral("Commissions"),
                                          QStringLiteral("TTWROR (period)"), QStringLiteral("IRR (period)")},
                                         this);
    m_pYears = performance::makeTable({QStringLiteral("Year"), QStringLiteral("Realised"),
                                       QStringLiteral("Dividends"), QStringLiteral("Interest"),
                                       QStringLiteral("Commissions")},
                                      this);
    m_pMarket = new CMarketFigures(this);
    auto* marketScroll = new QScrollArea(this);
    marketScroll->setWidgetResizable(true);
    marketScroll->setFrameShape(QFrame::NoFrame);
    marketScroll->setWidget(m_pMarket);
    m_pMonthly = new CMonthlyTable(this);
    m_pIncome = new CIncomeChart(this);
    m_pExplain = new CExplainPanel(this);
    auto* tabs = m_pTabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("lowerTabs"));
    tabs->addTab(marketScroll, QStringLiteral("Re&turns"));
    tabs->addTab(m_pHoldings, QStringLiteral("&Holdings"));
    tabs->addTab(m_pYears, QStringLiteral("Per &year"));
    auto* monthly = new QWidget(this);
    auto* monthlyLayout = new QVBoxLayout(monthly);
    monthlyLayout->setContentsMargins(4, 4, 4, 0);
    auto* monthlyCaption =
        new QLabel(QStringLiteral("The holdings' time-weighted return of each month and year, in per cent. "
                                  "Click a cell to see how it was reached."),
                   monthly);
    monthlyCaption->setWordWrap(true);
    monthlyLayout->addWidget(monthlyCaption);
    monthlyLayout->addWidget(m_pMonthly, 1);
    tabs->addTab(monthly, QStringLiteral("&Monthly"));
    tabs->addTab(m_pIncome, QStringLiteral("I&ncome"));
    tabs->addTab(m_pExplain, QStringLiteral("&Explained"));
    connect(tabs, &QTabWidget::currentChanged, this, [this](int) {
        // Made when first looked at: SetAnalysis leaves it empty while hidden.
        if (m_pTabs->currentWidget() == m_pExplain)
            m_pExplain->ShowKey(m_pExplain->CurrentKey());
    });
    connect(m_pMarket, &CMarketFigures::ExplainRequested, this, &CPerformanceView::ExplainFigure);
    connect(m_pMonthly, &CMonthlyTable::ExplainRequested, this, &CPerformanceView::ExplainFigure);

    auto* lower = m_pFigures = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(summary);
    // Room for the market figures and a few years of months; below it the window scrolls.
    tabs->setMinimumHeight(250);
    lowerLayout->addWidget(tabs, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(charts);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({440, 300}); // the charts first; the tables scroll
    layout->addWidget(split, 1);

    m_pProvisional = new QTimer(this);
    m_pProvisional->setSingleShot(true);
    m_pProvisional->setInterval(kProvisionalMsecs);
    connect(m_pProvisional, &QTimer::timeout, this, [this] {
        if (!m_bLoaded)
            Redraw();
    });

    OnCommandId(
        ID_REFRESH, [this] { OnRefresh(); },
        [this](CCmdUI& ui) { ui.Enable(!m_pClient || !m_pClient->Busy()); });

    // Closed from the keyboard like the chart of one ticker.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, this);
        close->setContext(Qt::WidgetWithChildrenShortcut);
        connect(close, &QShortcut::activated, this, [this] {
            if (QWidget* frame = GetParentFrame())
                frame->close();
        });
    }

    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        OnCommandId(id, [this, id] { OnPrint(id); });
    connect(exportButton, &QPushButton::clicked, this, &CPerformanceView::OnExport);
    connect(printButton, &QPushButton::clicked, this, [this] { OnPrint(ID_FILE_PRINT); });

    connect(m_pPeriodBar, &CPeriodBar::PeriodChosen, this, [this](Period p) {
        SetPeriod(p);
        m_profile.WriteProfileString(Setting::kPerformancePeriod, PeriodLabel(p));
        if (const QString name = PortfolioSettingName(); !name.isEmpty())
            m_profile.WriteProfileString(QString::fromUtf16(Setting::kPerformancePeriodOfFile), name,
                                         PeriodLabel(p));
    });
    connect(m_pViewChoice, &QComboBox::activated, this, [this](int index) {
        SetReturnView(index == 1 ? ReturnView::Portfolio : ReturnView::Holdings);
        if (const QString name = PortfolioSettingName(); !name.isEmpty())
            m_profile.WriteProfileString(QString::fromUtf16(Setting::kPerformanceViewOfFile), name,
                                         performance::kReturnViewNames.at(index == 1 ? 1 : 0));
    });
    connect(m_pBenchmarkEdit, &QLineEdit::editingFinished, this, &CPerformanceView::OnBenchmarkEdited);
    m_benchmark = DefaultText(Setting::kBenchmark);
    m_pBenchmarkEdit->setText(m_benchmark);
}

CPerformanceView::~CPerformanceView() = default;

CPerformanceDoc* CPerformanceView::GetDocument() const {
    return dynamic_cast<CPerformanceDoc*>(CView::GetDocument());
}

QLabel* CPerformanceView::FigureLabel(const QString& name) const {
    for (QLabel* label : m_figures) {
        if (label->objectName() == name)
            return label;
    }
    return nullptr;
}

QSize CPerformanceView::GetInitialSize(const QSize& area) const {
    // Two charts and a table: the room they want, not the two thirds of the lists.
    return sizeHint().boundedTo(area);
}

QString CPerformanceView::GetPlacementKey() const {
    return QStringLiteral("Performance ") + CView::GetPlacementKey();
}

void CPerformanceView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CPerformanceDoc* doc = GetDocument(); doc && GetParentFrame())
        RestoreWindowPlacement(m_profile, GetParentFrame(), GetPlacementKey(), false);
    if (const QString name = PortfolioSettingName(); !name.isEmpty()) {
        m_period = performance::storedPeriodOf(m_profile, name);
        m_pPeriodBar->SetCurrent(m_period);
        const qsizetype view = performance::kReturnViewNames.indexOf(
            m_profile.GetProfileString(QString::fromUtf16(Setting::kPerformanceViewOfFile), name));
        m_returnView = view == 1 ? ReturnView::Portfolio : ReturnView::Holdings;
        m_pViewChoice->setCurrentIndex(view == 1 ? 1 : 0);
        m_benchmark = ReadBenchmark(m_profile.Settings(), GetDocument()->GetPathName());
        m_pBenchmarkEdit->setText(m_benchmark);
    }
    LoadTrades();
    FetchPrices();
    DrawProvisionally();
}

void CPerformanceView::DrawProvisionally() {
    // The cache and the tails usually come at once: drawn once, when they are in. Only a fetch that
    // takes a while shows figures before (greyed, and marked where they rest on trade prices).
    if (!m_bLoaded)
        m_pProvisional->start();
}

QString CPerformanceView::PortfolioSettingName() const {
    const CPerformanceDoc* doc = GetDocument();
    if (!doc || doc->GetPathName().isEmpty())
        return {};
    // As the benchmark's: canonical when the file exists, so every way of naming it finds the same.
    const QFileInfo info(doc->GetPathName());
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void CPerformanceView::OnRefresh() {
    if (m_pClient && m_pClient->Busy())
        return;
    if (CPerformanceDoc* doc = GetDocument(); doc && !doc->GetPathName().isEmpty())
        doc->Reload();
    m_bLoaded = false;
    LoadTrades();
    FetchPrices();
    DrawProvisionally();
}

void CPerformanceView::FetchPrices() {
    m_bBenchmarkOnly = false;
    if (SymbolsToFetch(m_trades, QString()).isEmpty()) {
        m_bLoaded = true;
        m_unanswered.clear();
        m_problems.clear();
        ShowFetching(false);
        Redraw();
        m_pStatus->setText(QStringLiteral("No purchases in this portfolio's history yet."));
        m_pStatus->setToolTip(m_pStatus->text());
        emit PricesReady();
        return;
    }
    if (!CServingGateway::Instance().MayFetch()) {
        // Not from a server not yet known to serve the source the settings ask for. While that is
        // being decided (a window restored at start) the figures are greyed as during a fetch.
        const CServingGateway& gateway = CServingGateway::Instance();
        const bool pending = gateway.GetState() == CServingGateway::State::Pending;
        m_bLoaded = !pending;
        m_pProgress->setRange(0, 0);
        ShowFetching(pending);
        if (!pending) {
            m_unanswered.clear();
            m_problems.clear();
            Redraw(); // no fetch this run: what is known, marked
        }
        m_pStatus->setText(gateway.Why().isEmpty() ? QStringLiteral("Waiting for the quote gateway...")
                                                   : gateway.Why());
        m_pStatus->setToolTip(m_pStatus->text());
        connect(&CServingGateway::Instance(), &CServingGateway::Changed, this, &CPerformanceView::FetchPrices,
                Qt::SingleShotConnection);
        return;
    }
    if (!m_pClient) {
        const ServingHistory serving = ServingHistoryOf(m_profile);
        m_pClient = new CHistoryClient(serving.server, serving.cacheFolder, m_today, this);
        connect(m_pClient, &CHistoryClient::Finished, this, &CPerformanceView::OnPrices);
        connect(m_pClient, &CHistoryClient::Progress, this, [this](int done, int total) {
            m_pStatus->setText(QStringLiteral("Fetching price history... %1 of %2").arg(done).arg(total));
            m_pProgress->setRange(0, std::max(total, 1));
            m_pProgress->setValue(done);
        });
    }
    m_bLoaded = false;
    m_pStatus->setText(QStringLiteral("Fetching price history..."));
    m_pStatus->setToolTip(m_pStatus->text());
    m_pProgress->setRange(0, 0); // busy until the first answer tells how many
    ShowFetching(true);
    // The benchmark's closes the same way as the holdings', from before day 0 of the whole history.
    m_pClient->Fetch(SymbolsToFetch(m_trades, m_benchmark), FetchStart(m_trades, FirstDay()), m_today);
}

QDate CPerformanceView::FirstDay() const {
    return m_trades.empty() ? m_today : std::min(m_trades.front().date, m_today);
}

void CPerformanceView::ShowFetching(bool fetching) {
    // Until the prices are in, the figures are greyed: they may rest on trade prices only.
    m_pProgress->setVisible(fetching);
    m_pFigures->setEnabled(!fetching);
    m_pCharts->setEnabled(!fetching);
}

void CPerformanceView::OnUpdate(IView*, long) {
    // The document keeps the history as read when the window opened, like the history window.
}

void CPerformanceView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (activate) {
        CPerformanceDoc* doc = GetDocument();
        CUserObj* user = doc ? doc->m_pUserObj.get() : nullptr;
        if (user) {
            // The values as the file holds them: its last quotes.
            for (const auto& h : user->m_holdings)
                h->UpdateValues();
        }
        NotifyMainFrame(WM_PORTFOLIO_SUMMARY, user);
    }
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CPerformanceView::LoadTrades() {
    CPerformanceDoc* doc = GetDocument();
    m_trades = doc && doc->m_pUserObj ? TradesOf(*doc->m_pUserObj) : std::vector<Trade>();
    m_moves = doc && doc->m_pUserObj ? DepositsAndWithdrawalsOf(*doc->m_pUserObj) : std::vector<CashMove>();
    m_cashToday = doc && doc->m_pUserObj ? doc->m_pUserObj->m_dCash : 0.0;
}

void CPerformanceView::OnPrices(const PriceBook& fetched, const QStringList& allProblems) {
    // The benchmark's closes apart: its problems are its figures' note, not missing holdings' prices.
    const auto closes = fetched.constFind(m_benchmark);
    m_bBenchmarkKnown = closes != fetched.constEnd() && !closes->empty();
    m_benchmarkCloses = m_bBenchmarkKnown ? *closes : CloseSeries();
    bool held = false;
    for (const Trade& t : m_trades)
        held = held || t.ticker == m_benchmark;
    QStringList problems;
    for (const QString& p : allProblems) {
        if (held || !p.startsWith(m_benchmark + QStringLiteral(": ")))
            problems += p;
    }
    if (std::exchange(m_bBenchmarkOnly, false)) {
        Redraw();
        return;
    }
    PriceBook prices = fetched;
    if (!held)
        prices.remove(m_benchmark);
    m_pProvisional->stop();
    m_prices = prices;
    m_unanswered = m_pClient->Unanswered();
    m_problems = problems;
    m_bLoaded = true;
    ShowFetching(false);
    Redraw();
    emit PricesReady();
}

void CPerformanceView::SetData(std::vector<Trade> trades, PriceBook prices) {
    m_trades = std::move(trades);
    m_prices = std::move(prices);
    m_unanswered.clear();
    m_problems.clear();
    m_bLoaded = true;
    ShowFetching(false);
    Redraw();
}

void CPerformanceView::SetPeriod(Period period) {
    m_period = period;
    m_pPeriodBar->SetCurrent(period);
    Redraw();
}

void CPerformanceView::SetBenchmark(const QString& symbol, const CloseSeries* closes) {
    m_benchmark = symbol;
    m_pBenchmarkEdit->setText(symbol);
    m_bBenchmarkKnown = closes != nullptr;
    m_benchmarkCloses = closes ? *closes : CloseSeries();
    Redraw();
}

void CPerformanceView::SetCash(double cashToday, std::vector<CashMove> moves) {
    m_cashToday = cashToday;
    m_moves = std::move(moves);
    Redraw();
}

void CPerformanceView::SetReturnView(ReturnView view) {
    m_returnView = view;
    m_pViewChoice->setCurrentIndex(view == ReturnView::Portfolio ? 1 : 0);
    FillCharts();
}

void CPerformanceView::OnBenchmarkEdited() {
    const QString symbol = m_pBenchmarkEdit->text().trimmed().toUpper();
    if (symbol.isEmpty()) {
        m_pBenchmarkEdit->setText(m_benchmark);
        return;
    }
    m_pBenchmarkEdit->setText(symbol);
    if (symbol == m_benchmark)
        return;
    m_benchmark = symbol;
    if (CPerformanceDoc* doc = GetDocument(); doc && !doc->GetPathName().isEmpty())
        WriteBenchmark(m_profile.Settings(), doc->GetPathName(), symbol);
    m_bBenchmarkKnown = false;
    m_benchmarkCloses.clear();
    Redraw();
    if (!m_pClient || m_pClient->Busy() || !CServingGateway::Instance().MayFetch())
        return; // the fetch under way or the next one brings it
    m_bBenchmarkOnly = true;
    m_pClient->Fetch({symbol}, FetchStart(m_trades, FirstDay()), m_today);
}

void CPerformanceView::Redraw() {
    const QDate first = m_trades.empty() ? QDate() : m_trades.front().date;
    AnalysisInput in;
    in.trades = m_trades;
    in.moves = m_moves;
    in.cashToday = m_cashToday;
    in.prices = m_prices;
    in.benchmark = m_benchmark;
    in.benchmarkCloses = m_bBenchmarkKnown ? &m_benchmarkCloses : nullptr;
    in.from = PeriodStart(m_period, m_today, first);
    in.to = m_today;
    m_analysis = Analyse(in);
    m_report = m_analysis.report;
    FindMissing();
    if (m_bLoaded)
        FillStatus();
    FillSummary();
    FillHoldings();
    FillYears();
    FillCharts();
    FillMarket();
}

void CPerformanceView::FillMarket() {
    m_pMarket->SetAnalysis(m_analysis);
    m_pMonthly->SetReturns(m_analysis.monthly);
    m_pIncome->SetIncome(m_analysis.income);
    m_pExplain->SetAnalysis(&m_analysis);
}

void CPerformanceView::ExplainFigure(const QString& key) {
    m_pTabs->setCurrentWidget(m_pExplain);
    m_pExplain->ShowKey(key);
}

bool CPerformanceView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (const qsizetype i = m_figures.indexOf(qobject_cast<QLabel*>(watched));
            i >= 0 && !m_figures.at(i)->hasSelectedText())
            ExplainFigure(QString::fromUtf16(performance::kFigureRows[size_t(i)].key));
    }
    return CView::eventFilter(watched, event);
}

bool CPerformanceView::ExportTo(const QString& folder, QStringList* written, QString* error) {
    const QDir dir(folder);
    // The figures as shown: the summary, the market figures, then every holding's row.
    CCsvWriter figures;
    figures.AddRow(
        {QStringLiteral("Group"), QStringLiteral("Figure"), QStringLiteral("Key"), QStringLiteral("Value")});
    for (size_t i = 0; i < std::size(performance::kFigureRows); ++i)
        figures.AddRow({QStringLiteral("Holdings (securities only)"),
                        QString::fromUtf16(performance::kFigureRows[i].caption),
                        QString::fromUtf16(performance::kFigureRows[i].key),
                        m_figures.at(qsizetype(i))->text()});
    for (const QStringList& row : m_pMarket->Rows())
        figures.AddRow(row);
    const QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral("figures.csv"), figures.ToUtf8()},
        {QStringLiteral("monthly returns.csv"), m_pMonthly->Csv()},
    };
    for (const auto& [name, data] : files) {
        if (!WritePerformanceFile(dir.filePath(name), data, error))
            return false;
        *written << name;
    }
    const QList<std::pair<QString, QChartView*>> charts{
        {QStringLiteral("market value"), m_pValueView},
        {QStringLiteral("against the benchmark"), m_pReturnChart},
        {QStringLiteral("allocation"), m_pPieView},
        {QStringLiteral("income"), m_pIncome->ChartView()},
    };
    for (const auto& [name, view] : charts) {
        // A chart on a tab not shown has not been laid out at its size yet.
        if (view->size().width() < 200 || view->size().height() < 150)
            view->resize(std::max(view->width(), 800), std::max(view->height(), 450));
        for (const QString& ext : {QStringLiteral(".png"), QStringLiteral(".svg")}) {
            if (!WriteChartImage(view, dir.filePath(name + ext), error))
                return false;
            *written << name + ext;
        }
    }
    return true;
}

void CPerformanceView::OnExport() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Export the Performance into"));
    if (folder.isEmpty())
        return;
    QStringList written;
    QString error;
    if (!ExportTo(folder, &written, &error)) {
        QMessageBox::warning(this, QStringLiteral("Export"), error);
        return;
    }
    m_pStatus->setText(
        QStringLiteral("Exported %1 files to %2").arg(written.size()).arg(QDir::toNativeSeparators(folder)));
    m_pStatus->setToolTip(written.join(u'\n'));
}

bool CPerformanceView::PrintTo(QPagedPaintDevice* device) {
    const QString title = GetParentFrame() ? GetParentFrame()->windowTitle() : QStringLiteral("Performance");
    return PrintPerformanceParts(
        device, title, {m_pSummary, m_pMarket, m_pValueView, m_pReturnChart, m_pMonthly, m_pIncome});
}

void CPerformanceView::OnPrint(UINT id) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Performance"));
    if (id != ID_FILE_PRINT_DIRECT) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (!PrintTo(&printer))
        QMessageBox::warning(this, QStringLiteral("Print"),
                             QStringLiteral("The printer could not be started."));
}

QString CPerformanceView::MissingText(const HoldingFigures& h) const {
    const QLocale locale;
    const auto span = [&locale](const DayRange& r) {
        const QString a = locale.toString(r.first, QLocale::ShortFormat);
        return r.first == r.second
                   ? a
                   : QStringLiteral("%1 to %2").arg(a, locale.toString(r.second, QLocale::ShortFormat));
    };
    const MissingPrices m = MissingPricesOf(h, m_unanswered.value(h.ticker), m_report.from, m_report.to);
    QStringList parts;
    for (const DayRange& r : m.notFetched)
        parts += span(r) + QStringLiteral(" not fetched");
    if (m.withoutClose.first.isValid())
        parts += span(m.withoutClose) + QStringLiteral(" without a close");
    return parts.join(QStringLiteral(", "));
}

void CPerformanceView::FindMissing() {
    m_missing.clear();
    for (const HoldingFigures& h : m_report.holdings) {
        const QString what = MissingText(h);
        if (!what.isEmpty())
            m_missing.insert(h.ticker, what);
    }
}

void CPerformanceView::FillStatus() {
    if (m_missing.isEmpty() && m_problems.isEmpty()) {
        m_pStatus->setText(
            QStringLiteral("Prices up to %1").arg(QLocale().toString(m_today, QLocale::ShortFormat)));
        m_pStatus->setToolTip(m_pStatus->text());
        return;
    }
    // Tickers missing the same days are named together: offline that is every one.
    QMap<QString, QStringList> byDays;
    for (auto it = m_missing.constBegin(); it != m_missing.constEnd(); ++it)
        byDays[it.value()] += it.key();
    QStringList named;
    for (auto it = byDays.constBegin(); it != byDays.constEnd(); ++it)
        named += QStringLiteral("%1 (%2)").arg(it.value().join(QStringLiteral(", ")), it.key());
    m_pStatus->setText(named.isEmpty()
                           ? QStringLiteral("Some prices could not be fetched; the figures do not need them.")
                           : QStringLiteral("Prices missing: %1. Figures that need them are marked.")
                                 .arg(named.join(QStringLiteral("; "))));
    const QString rule = QStringLiteral("A day without a close takes the last one known; before any, the "
                                        "holding is valued at its trade price.");
    m_pStatus->setToolTip((QStringList{m_pStatus->text(), rule} + m_problems).join(u'\n'));
}

bool CPerformanceView::AtTradePrice(const HoldingFigures& h) const {
    return h.unpricedDays > 0 && h.unpricedTo == m_report.to;
}

void CPerformanceView::FillSummary() {
    const Figures& f = m_report.total;
    bool atTradePrice = false;
    for (const HoldingFigures& h : m_report.holdings)
        atTradePrice = atTradePrice || (m_missing.contains(h.ticker) && AtTradePrice(h));
    // The value rests on the last day's prices, the returns and unrealised gain on every day's.
    const QString valueMark = atTradePrice ? performance::kAtTradePrice
                                           : (m_missing.isEmpty() ? QString() : performance::kIncomplete);
    const QString returnMark = m_missing.isEmpty() ? QString() : performance::kIncomplete;
    const auto yearly = [&](const std::optional<double>& r, bool solved) -> QString {
        if (m_report.from.daysTo(m_report.to) + 1 <= 365)
            return performance::kNoYearlyRate;
        return (solved ? performance::rate(r) : performance::percent(r.value_or(0.0))) + returnMark;
    };
    const QStringList texts{performance::shownMoney(f.value) + valueMark,
                            performance::shownMoney(f.invested),
                            performance::percent(f.ttwror) + returnMark,
                            yearly(f.ttwrorAnnualised, false),
                            performance::rate(f.irr) + (f.irr ? returnMark : QString()),
                            yearly(f.irrAnnualised, true),
                            performance::shownMoney(f.realised),
                            performance::shownMoney(f.unrealised) + valueMark,
                            performance::shownMoney(f.dividends),
                            performance::shownMoney(f.interest),
                            performance::shownMoney(f.commissions)};
    for (int i = 0; i < texts.size(); ++i)
        m_figures.at(i)->setText(texts.at(i));
}

void CPerformanceView::FillHoldings() {
    // Filled whole, then the columns fitted once: fitting them at every cell is slow for hundreds.
    m_pHoldings->setUpdatesEnabled(false);
    m_pHoldings->setRowCount(int(m_report.holdings.size()) + 1);
    int row = 0;
    const auto texts = [](const QString& name, const QString& shares, const Figures& f,
                          const QString& valueMark, const QString& returnMark) {
        return QStringList{name,
                           shares,
                           performance::shownMoney(f.value) + valueMark,
                           performance::shownMoney(f.invested),
                           performance::shownMoney(f.unrealised) + valueMark,
                           performance::shownMoney(f.realised),
                           performance::shownMoney(f.dividends),
                           performance::shownMoney(f.commissions),
                           performance::percent(f.ttwror) + returnMark,
                           performance::rate(f.irr) + (f.irr ? returnMark : QString())};
    };
    bool totalAtTradePrice = false;
    for (const HoldingFigures& h : m_report.holdings) {
        const bool missing = m_missing.contains(h.ticker);
        const bool atTradePrice = missing && AtTradePrice(h);
        totalAtTradePrice = totalAtTradePrice || atTradePrice;
        const QString valueMark =
            atTradePrice ? performance::kAtTradePrice : (missing ? performance::kIncomplete : QString());
        performance::setRow(m_pHoldings, row,
                            texts(h.ticker, CNumberFormat::General(h.shares), h.figures, valueMark,
                                  missing ? performance::kIncomplete : QString()));
        m_pHoldings->item(row, 0)->setToolTip(
            missing ? h.ticker + QStringLiteral(": ") + m_missing.value(h.ticker) : QString());
        ++row;
    }
    const QString totalMark = m_missing.isEmpty() ? QString() : performance::kIncomplete;
    performance::setRow(m_pHoldings, row,
                        texts(QStringLiteral("Total"), QString(), m_report.total,
                              totalAtTradePrice ? performance::kAtTradePrice : totalMark, totalMark),
                        true);
    m_pHoldings->resizeColumnsToContents();
    m_pHoldings->setUpdatesEnabled(true);
}

void CPerformanceView::FillYears() {
    m_pYears->setUpdatesEnabled(false);
    m_pYears->setRowCount(int(m_report.years.size()));
    int row = 0;
    for (const auto& [year, y] : m_report.years)
        performance::setRow(m_pYears, row++,
                            {QString::number(year), performance::shownMoney(y.realised),
                             performance::shownMoney(y.dividends), performance::shownMoney(y.interest),
                             performance::shownMoney(y.commissions)});
    m_pYears->resizeColumnsToContents();
    m_pYears->setUpdatesEnabled(true);
}

void CPerformanceView::FillCharts() {
    const bool withCash = m_returnView == ReturnView::Portfolio;
    m_pValue->setName(withCash ? QStringLiteral("Value with cash") : QStringLiteral("Market value"));
    const QList<QPointF> value = ThinnedDaily(
        m_report.from, withCash ? m_analysis.portfolio.dailyValue : m_report.dailyValue, kMaxChartPoints);
    const QList<QPointF> invested = ThinnedDaily(m_report.from, m_report.dailyInvested, kMaxChartPoints);
    m_pValue->replace(value);
    m_pInvested->replace(invested);
    double top = 0.0;
    for (const QList<QPointF>* s : {&value, &invested}) {
        for (const QPointF& p : *s)
            top = std::max(top, p.y());
    }
    m_pMoney->setRange(0.0, top > 0.0 ? top * 1.05 : 1.0);
    m_pMoney->applyNiceNumbers();
    m_pDates->SetRange(m_report.from, m_report.to, m_report.from, m_report.to);
    m_pReturnChart->SetLines(m_report.from, m_report.to,
                             withCash ? QStringLiteral("Portfolio (with cash)") : QStringLiteral("Holdings"),
                             withCash ? m_analysis.portfolio.dailyCumulative : m_analysis.holdingsCumulative,
                             m_analysis.benchmark.symbol, m_analysis.benchmark.dailyCumulative);

    // The largest holdings by name, the rest as one slice: a pie of a hundred slivers says nothing.
    std::vector<std::pair<QString, double>> slices;
    double total = 0.0;
    for (const HoldingFigures& h : m_report.holdings) {
        if (h.figures.value > 0.0) {
            slices.emplace_back(h.ticker, h.figures.value);
            total += h.figures.value;
        }
    }
    std::stable_sort(slices.begin(), slices.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (slices.size() > size_t(performance::kMaxSlices)) {
        double rest = 0.0;
        for (size_t i = performance::kMaxSlices - 1; i < slices.size(); ++i)
            rest += slices[i].second;
        slices.resize(performance::kMaxSlices - 1);
        slices.emplace_back(QStringLiteral("Other"), rest);
    }
    // The allocation is that of the last day, the same for every period: made again only when it changed.
    if (slices != m_slices) {
        m_slices = slices;
        m_pPie->clear();
        for (const auto& [name, value] : slices)
            m_pPie->append(QStringLiteral("%1 %2").arg(name, performance::percent(value / total)), value);
    }
    // The charts rest on the same prices as the figures: they say so when some are missing.
    bool atTradePrice = false;
    for (const HoldingFigures& h : m_report.holdings)
        atTradePrice = atTradePrice || (m_missing.contains(h.ticker) && AtTradePrice(h));
    const QString mark = atTradePrice ? performance::kAtTradePrice
                                      : (m_missing.isEmpty() ? QString() : performance::kIncomplete);
    m_pValueChart->setTitle(QStringLiteral("Market value and money invested") +
                            (m_missing.isEmpty() ? QString() : performance::kIncomplete));
    m_pPieChart->setTitle(total > 0.0 ? QStringLiteral("Allocation by market value") + mark
                                      : QStringLiteral("Allocation by market value: nothing held"));
}
