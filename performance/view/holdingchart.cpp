#include "holdingchart.h"

#include "chartdata.h"
#include "contrast.h"
#include "dateaxis.h"
#include "historyclient.h"
#include "periodbar.h"
#include "quoteserverurl.h"
#include "servinggateway.h"
#include "simulatednote.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMainWindow>
#include <QScatterSeries>
#include <QScreen>
#include <QShortcut>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace performance {
namespace {

QScatterSeries* marks(const QString& name, const QColor& color, QScatterSeries::MarkerShape shape,
                      QObject* parent) {
    auto* s = new QScatterSeries(parent);
    s->setName(name);
    s->setColor(color);
    s->setBorderColor(color.darker());
    s->setMarkerShape(shape);
    s->setMarkerSize(11);
    return s;
}

} // namespace
} // namespace performance

CHoldingChart::CHoldingChart(const QString& ticker, std::vector<Trade> trades, CProfile& profile,
                             const QDate& today, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ticker(ticker.trimmed().toUpper()), m_trades(std::move(trades)),
      m_today(today) {
    setWindowTitle(QStringLiteral("Chart: %1").arg(m_ticker));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_pPeriodBar = new CPeriodBar(m_period, this);
    m_pStatus = new QLabel(QStringLiteral("Fetching price history..."), this);
    // A row of its own, wrapped: a failure names the server and the reason, longer than the room
    // beside the periods in a small window.
    m_pStatus->setWordWrap(true);
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_pPeriodBar);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(m_pStatus);
    layout->addWidget(new CSimulatedNote(this));

    m_pChart = new QChart;
    if (IsDarkBackground(palette().color(QPalette::Window)))
        m_pChart->setTheme(QChart::ChartThemeDark);
    m_pChart->setTitle(QStringLiteral("%1: daily closes").arg(m_ticker));
    m_pCloses = new QLineSeries(m_pChart);
    m_pCloses->setName(QStringLiteral("Close"));
    m_pPurchases = performance::marks(QStringLiteral("Purchase"), QColor(0, 140, 0),
                                      QScatterSeries::MarkerShapeRectangle, m_pChart);
    m_pSales = performance::marks(QStringLiteral("Sale"), QColor(200, 0, 0),
                                  QScatterSeries::MarkerShapeCircle, m_pChart);
    m_pDates = new CDateAxis(m_pChart);
    m_pPrices = new QValueAxis(m_pChart);
    m_pPrices->setLabelFormat(QStringLiteral("%.2f"));
    m_pChart->addAxis(m_pPrices, Qt::AlignLeft);
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{m_pCloses, m_pPurchases, m_pSales}) {
        m_pChart->addSeries(s);
        s->attachAxis(m_pDates->Axis());
        s->attachAxis(m_pPrices);
    }
    m_pChart->legend()->setAlignment(Qt::AlignBottom);
    // A watch entry has no trades: its legend shows the closes only.
    const bool traded = std::any_of(m_trades.begin(), m_trades.end(), [this](const Trade& t) {
        return t.ticker == m_ticker && (t.kind == Trade::Buy || t.kind == Trade::Sell);
    });
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{m_pPurchases, m_pSales}) {
        for (QLegendMarker* m : m_pChart->legend()->markers(s))
            m->setVisible(traded);
    }
    auto* view = m_pView = new QChartView(m_pChart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(360, 220);
    layout->addWidget(view, 1);

    // A window of its own that the keyboard closes.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }

    connect(m_pPeriodBar, &CPeriodBar::PeriodChosen, this, &CHoldingChart::SetPeriod);

    // Enough for every period: five years, or from the first trade when that is earlier.
    QDate from = PeriodStart(Period::FiveYears, m_today, QDate());
    for (const Trade& t : m_trades) {
        if (t.ticker == m_ticker)
            from = std::min(from, t.date);
    }
    Redraw();
    // Not from a server not yet known to serve the source the settings ask for: once it is decided.
    auto fetch = [this, &profile, from] {
        const ServingHistory serving = ServingHistoryOf(profile);
        m_pClient = new CHistoryClient(serving.server, serving.cacheFolder, m_today, this);
        connect(m_pClient, &CHistoryClient::Finished, this,
                [this](const PriceBook& prices, const QStringList& problems) {
                    m_closes = prices.value(m_ticker);
                    m_bLoaded = true;
                    m_pStatus->setText(problems.isEmpty() ? QString() : problems.join(u' '));
                    m_pStatus->setToolTip(m_pStatus->text());
                    Redraw();
                    emit PricesReady();
                });
        m_pClient->Fetch({m_ticker}, from, m_today);
    };
    if (CServingGateway::Instance().MayFetch()) {
        fetch();
        return;
    }
    const CServingGateway& gateway = CServingGateway::Instance();
    m_pStatus->setText(gateway.Why().isEmpty() ? QStringLiteral("Waiting for the quote gateway...")
                                               : gateway.Why());
    connect(
        &CServingGateway::Instance(), &CServingGateway::Changed, this,
        [this, fetch] {
            if (CServingGateway::Instance().MayFetch())
                fetch();
            else
                m_pStatus->setText(CServingGateway::Instance().Why());
        },
        Qt::SingleShotConnection);
}

void CHoldingChart::SetPeriod(Period period) {
    m_period = period;
    m_pPeriodBar->SetCurrent(period);
    Redraw();
}

void CHoldingChart::Redraw() {
    QDate first;
    for (const Trade& t : m_trades) {
        if (t.ticker == m_ticker && (!first.isValid() || t.date < first))
            first = t.date;
    }
    if (!first.isValid() && !m_closes.empty())
        first = m_closes.front().date;
    const QDate from = PeriodStart(m_period, m_today, first);
    const QList<QPointF> closes = ThinnedCloses(m_closes, from, m_today, kMaxChartPoints);
    const TradeMarks t = MarksOf(m_trades, m_ticker, from, m_today);
    m_pCloses->replace(closes);
    m_pPurchases->replace(t.purchases);
    m_pSales->replace(t.sales);
    double lo = 0.0, hi = 0.0;
    bool any = false;
    for (const QList<QPointF>* s : {&closes, &t.purchases, &t.sales}) {
        for (const QPointF& p : *s) {
            lo = any ? std::min(lo, p.y()) : p.y();
            hi = any ? std::max(hi, p.y()) : p.y();
            any = true;
        }
    }
    if (!any || hi <= lo) {
        lo = any ? lo * 0.9 : 0.0;
        hi = any ? hi * 1.1 + 1.0 : 1.0;
    }
    const double pad = (hi - lo) * 0.05;
    m_pPrices->setRange(std::max(0.0, lo - pad), hi + pad);
    m_pPrices->applyNiceNumbers();
    // A little room at both ends, so a mark on the first or last day shows whole.
    const qint64 days = std::max<qint64>(1, from.daysTo(m_today) / 50);
    m_pDates->SetRange(from.addDays(-days), std::max(m_today, from).addDays(days), from, m_today);
    if (m_bLoaded && closes.isEmpty() && m_pStatus->text().isEmpty())
        m_pStatus->setText(QStringLiteral("No prices for %1 in this period.").arg(m_ticker));
}

CHoldingChart* ShowHoldingChart(QWidget* parent, CProfile& profile, const QString& ticker,
                                std::vector<Trade> trades, const QDate& today) {
    auto* chart =
        new CHoldingChart(ticker, std::move(trades), profile, today, parent ? parent->window() : nullptr);
    chart->setAttribute(Qt::WA_DeleteOnClose);
    // Over the middle of the main window's area, never at the screen's corner over its caption.
    QWidget* top = parent ? parent->window() : nullptr;
    QWidget* area = top;
    if (auto* main = qobject_cast<QMainWindow*>(top); main && main->centralWidget())
        area = main->centralWidget();
    QRect room =
        area ? QRect(area->mapToGlobal(QPoint(0, 0)), area->size()) : chart->screen()->availableGeometry();
    const QRect screen = (top ? top->screen() : chart->screen())->availableGeometry();
    if (room.width() < 200 || room.height() < 150)
        room = screen;
    // The window manager's frame around it, as around the main window.
    const QSize frame = top ? (top->frameGeometry().size() - top->size()).expandedTo(QSize(0, 0)) : QSize();
    const QSize size = QSize(760, 480)
                           .boundedTo(room.size() - frame)
                           .expandedTo(chart->minimumSizeHint())
                           .boundedTo(screen.size() - frame);
    chart->resize(size);
    QRect placed(QPoint(0, 0), size + frame);
    placed.moveCenter(room.center());
    // Larger than the area (a small screen): as near its middle as the screen lets it be.
    placed.moveLeft(
        std::clamp(placed.left(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
    placed.moveTop(
        std::clamp(placed.top(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
    chart->move(placed.topLeft());
    chart->show();
    return chart;
}
