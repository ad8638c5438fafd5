#include "performanceview.h"

#include "chartdata.h"
#include "childframe.h"
#include "commandids.h"
#include "contrast.h"
#include "dateaxis.h"
#include "framenotify.h"
#include "historyclient.h"
#include "numberformat.h"
#include "performancedoc.h"
#include "periodbar.h"
#include "profile.h"
#include "quoteserverurl.h"
#include "servinggateway.h"
#include "simulatednote.h"
#include "userobj.h"
#include "windowplacement.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxSlices = 10;

const QStringList kFigureNames{QStringLiteral("Value"),      QStringLiteral("Invested"),
                               QStringLiteral("TTWROR"),     QStringLiteral("TTWROR annualised"),
                               QStringLiteral("IRR"),        QStringLiteral("Realised"),
                               QStringLiteral("Unrealised"), QStringLiteral("Dividends"),
                               QStringLiteral("Interest"),   QStringLiteral("Commissions")};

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

} // namespace

CPerformanceView::CPerformanceView(CProfile& profile, QWidget* parent)
    : CView(parent), m_profile(profile), m_today(QDate::currentDate()), m_period(storedPeriod(profile)) {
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
    // A long message never squeezes the period buttons; the whole text is in the tool tip.
    m_pStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_pPeriodBar);
    top->addWidget(m_pStatus, 1, Qt::AlignRight);
    layout->addLayout(top);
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

    auto* charts = new QSplitter(Qt::Horizontal, this);
    charts->addWidget(m_pValueView);
    charts->addWidget(pieView);
    charts->setStretchFactor(0, 3);
    charts->setStretchFactor(1, 2);

    auto* summary = new QWidget(this);
    auto* grid = new QGridLayout(summary);
    grid->setContentsMargins(4, 0, 4, 0);
    for (int i = 0; i < kFigureNames.size(); ++i) {
        auto* name = new QLabel(kFigureNames.at(i) + u':', summary);
        auto* value = new QLabel(summary);
        value->setObjectName(kFigureNames.at(i));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(name, i % 2, (i / 2) * 2);
        grid->addWidget(value, i % 2, (i / 2) * 2 + 1);
        m_figures.append(value);
    }

    m_pHoldings = makeTable({QStringLiteral("Ticker"), QStringLiteral("Shares"), QStringLiteral("Value"),
                             QStringLiteral("Invested"), QStringLiteral("Unrealised"),
                             QStringLiteral("Realised"), QStringLiteral("Dividends"),
                             QStringLiteral("Commissions"), QStringLiteral("TTWROR"), QStringLiteral("IRR")},
                            this);
    m_pYears = makeTable({QStringLiteral("Year"), QStringLiteral("Realised"), QStringLiteral("Dividends"),
                          QStringLiteral("Interest"), QStringLiteral("Commissions")},
                         this);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(m_pHoldings, QStringLiteral("&Holdings"));
    tabs->addTab(m_pYears, QStringLiteral("Per &year"));

    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(summary);
    lowerLayout->addWidget(tabs, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(charts);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({440, 300}); // the charts first; the tables scroll
    layout->addWidget(split, 1);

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

    connect(m_pPeriodBar, &CPeriodBar::PeriodChosen, this, [this](Period p) {
        SetPeriod(p);
        m_profile.WriteProfileString(Setting::kPerformancePeriod, PeriodLabel(p));
    });
}

CPerformanceView::~CPerformanceView() = default;

CPerformanceDoc* CPerformanceView::GetDocument() const {
    return dynamic_cast<CPerformanceDoc*>(CView::GetDocument());
}

QLabel* CPerformanceView::FigureLabel(const QString& name) const {
    const qsizetype i = kFigureNames.indexOf(name);
    return i < 0 ? nullptr : m_figures.at(i);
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
    LoadTrades();
    Redraw(); // at once with the trade prices, the closes follow
    FetchPrices();
}

void CPerformanceView::OnRefresh() {
    if (m_pClient && m_pClient->Busy())
        return;
    if (CPerformanceDoc* doc = GetDocument(); doc && !doc->GetPathName().isEmpty())
        doc->Reload();
    m_bLoaded = false;
    LoadTrades();
    Redraw();
    FetchPrices();
}

void CPerformanceView::FetchPrices() {
    QStringList symbols;
    for (const Trade& t : m_trades) {
        if (!t.ticker.isEmpty() && t.kind != Trade::Interest && !symbols.contains(t.ticker))
            symbols += t.ticker;
    }
    if (symbols.isEmpty()) {
        m_bLoaded = true;
        m_pStatus->setText(QStringLiteral("No purchases in this portfolio's history yet."));
        emit PricesReady();
        return;
    }
    if (!CServingGateway::Instance().MayFetch()) {
        // Not from a server not yet known to serve the source the settings ask for.
        const CServingGateway& gateway = CServingGateway::Instance();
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
        });
    }
    m_pStatus->setText(QStringLiteral("Fetching price history..."));
    const QDate first = m_trades.empty() ? m_today : std::min(m_trades.front().date, m_today);
    m_pClient->Fetch(symbols, first, m_today);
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
}

void CPerformanceView::OnPrices(const PriceBook& prices, const QStringList& problems) {
    m_prices = prices;
    m_bLoaded = true;
    if (problems.isEmpty())
        m_pStatus->setText(
            QStringLiteral("Prices up to %1").arg(QLocale().toString(m_today, QLocale::ShortFormat)));
    else
        m_pStatus->setText(QStringLiteral("Some prices are missing; figures use the last known ones."));
    m_pStatus->setToolTip(problems.isEmpty() ? m_pStatus->text() : problems.join(u'\n'));
    Redraw();
    emit PricesReady();
}

void CPerformanceView::SetData(std::vector<Trade> trades, PriceBook prices) {
    m_trades = std::move(trades);
    m_prices = std::move(prices);
    m_bLoaded = true;
    Redraw();
}

void CPerformanceView::SetPeriod(Period period) {
    m_period = period;
    m_pPeriodBar->SetCurrent(period);
    Redraw();
}

void CPerformanceView::Redraw() {
    const QDate first = m_trades.empty() ? QDate() : m_trades.front().date;
    m_report = ComputePerformance(m_trades, m_prices, PeriodStart(m_period, m_today, first), m_today);
    FillSummary();
    FillHoldings();
    FillYears();
    FillCharts();
}

void CPerformanceView::FillSummary() {
    const Figures& f = m_report.total;
    const QStringList texts{CNumberFormat::Dollars(f.value),
                            CNumberFormat::Dollars(f.invested),
                            percent(f.ttwror),
                            percent(f.ttwrorAnnualised),
                            rate(f.irr),
                            CNumberFormat::Dollars(f.realised),
                            CNumberFormat::Dollars(f.unrealised),
                            CNumberFormat::Dollars(f.dividends),
                            CNumberFormat::Dollars(f.interest),
                            CNumberFormat::Dollars(f.commissions)};
    for (int i = 0; i < texts.size(); ++i)
        m_figures.at(i)->setText(texts.at(i));
}

void CPerformanceView::FillHoldings() {
    // Filled whole, then the columns fitted once: fitting them at every cell is slow for hundreds.
    m_pHoldings->setUpdatesEnabled(false);
    m_pHoldings->setRowCount(int(m_report.holdings.size()) + 1);
    int row = 0;
    const auto texts = [](const QString& name, const QString& shares, const Figures& f) {
        return QStringList{name,
                           shares,
                           CNumberFormat::Dollars(f.value),
                           CNumberFormat::Dollars(f.invested),
                           CNumberFormat::Dollars(f.unrealised),
                           CNumberFormat::Dollars(f.realised),
                           CNumberFormat::Dollars(f.dividends),
                           CNumberFormat::Dollars(f.commissions),
                           percent(f.ttwror),
                           rate(f.irr)};
    };
    for (const HoldingFigures& h : m_report.holdings)
        setRow(m_pHoldings, row++, texts(h.ticker, CNumberFormat::General(h.shares), h.figures));
    setRow(m_pHoldings, row, texts(QStringLiteral("Total"), QString(), m_report.total), true);
    m_pHoldings->resizeColumnsToContents();
    m_pHoldings->setUpdatesEnabled(true);
}

void CPerformanceView::FillYears() {
    m_pYears->setUpdatesEnabled(false);
    m_pYears->setRowCount(int(m_report.years.size()));
    int row = 0;
    for (const auto& [year, y] : m_report.years)
        setRow(m_pYears, row++,
               {QString::number(year), CNumberFormat::Dollars(y.realised),
                CNumberFormat::Dollars(y.dividends), CNumberFormat::Dollars(y.interest),
                CNumberFormat::Dollars(y.commissions)});
    m_pYears->resizeColumnsToContents();
    m_pYears->setUpdatesEnabled(true);
}

void CPerformanceView::FillCharts() {
    const QList<QPointF> value = ThinnedDaily(m_report.from, m_report.dailyValue, kMaxChartPoints);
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
    if (slices.size() > size_t(kMaxSlices)) {
        double rest = 0.0;
        for (size_t i = kMaxSlices - 1; i < slices.size(); ++i)
            rest += slices[i].second;
        slices.resize(kMaxSlices - 1);
        slices.emplace_back(QStringLiteral("Other"), rest);
    }
    // The allocation is that of the last day, the same for every period: made again only when it changed.
    if (slices != m_slices) {
        m_slices = slices;
        m_pPie->clear();
        for (const auto& [name, value] : slices)
            m_pPie->append(QStringLiteral("%1 %2").arg(name, percent(value / total)), value);
    }
    m_pPieChart->setTitle(total > 0.0 ? QStringLiteral("Allocation by market value")
                                      : QStringLiteral("Allocation by market value: nothing held"));
}
