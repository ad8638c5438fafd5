// The report list at 10,000 rows: sorting by each column and repainting,
// and rewriting every text, in milliseconds; at 100,000 rows the sort by
// "Ticker" beside a plain QTableView's. Only the rows in sight are
// painted; the rows painted per repaint are counted.

#include "viewdraw.h"

#include "columnsort.h"
#include "holdingsort.h"
#include "portfoliocolumns.h"
#include "tickerobj.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;

class CBenchView : public CTavinelViewDraw {
public:
    void DrawItem(const DRAWITEMSTRUCT& dis) override {
        ++m_nPainted;
        CTavinelViewDraw::DrawItem(dis);
    }
    int m_nPainted = 0;
};

struct CBench {
    std::vector<std::unique_ptr<CTickerObj>> records;
    CBenchView view;

    CBench() {
        QRandomGenerator rng(1234);
        CListCtrl& list = view.GetListCtrl();
        for (int c = 0; c < kPortfolioColumnCount; ++c)
            list.InsertColumn(c, QString::fromUtf16(kPortfolioColumns[size_t(c)].title), LVCFMT_RIGHT,
                              kPortfolioColumns[size_t(c)].defaultWidth);
        for (int i = 0; i < kRows; ++i) {
            auto r = std::make_unique<CTickerObj>();
            r->m_strTicker = QStringLiteral("T%1").arg(rng.bounded(100000));
            r->m_dShares = rng.bounded(1000);
            r->m_dPurchasePrice = rng.bounded(20000) / 100.0;
            r->m_dLastTrade = rng.bounded(20000) / 100.0;
            r->m_dChange = (rng.bounded(2000) - 1000) / 100.0;
            r->m_dtLastTrade = COleDateTime(45000.0 + rng.bounded(1000) / 10.0);
            r->UpdateValues();
            list.InsertItem(i, r->m_strTicker, r.get());
            records.push_back(std::move(r));
        }
        RewriteTexts();
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
    }

    // What the portfolio's refresh does: every row's nine texts again, from the
    // list's column table.
    void RewriteTexts() {
        CListCtrl& list = view.GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            auto* r = list.GetItemPtr<CTickerObj>(i);
            r->UpdateValues();
            for (int c = 0; c < kPortfolioColumnCount; ++c)
                list.SetItemText(i, c, CellText(kPortfolioColumns, *r, c));
        }
    }

    int Repaint() {
        view.m_nPainted = 0;
        view.GetListCtrl().viewport()->repaint();
        return view.m_nPainted;
    }
};

CBench* s_pBench = nullptr; // made after the application object, gone before it

CBench& Bench() {
    if (!s_pBench)
        s_pBench = new CBench;
    return *s_pBench;
}

int s_nDirection = 0;

int Compare(void* a, void* b, qintptr column) {
    return CompareHoldings(static_cast<CTickerObj*>(a), static_cast<CTickerObj*>(b), int(column),
                           s_nDirection);
}

void BM_SortAndRepaint(benchmark::State& state) {
    CBench& bench = Bench();
    const auto column = qintptr(state.range(0));
    int painted = 0;
    for (auto _ : state) {
        s_nDirection = !s_nDirection; // each round sorts the other way
        bench.view.GetListCtrl().SortItems(Compare, column);
        painted = bench.Repaint();
    }
    state.counters["rows_painted"] = painted;
}
BENCHMARK(BM_SortAndRepaint)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void BM_RewriteAllTexts(benchmark::State& state) {
    CBench& bench = Bench();
    double step = 0.01;
    int painted = 0;
    for (auto _ : state) {
        // New prices, so every text really changes.
        for (auto& r : bench.records) {
            r->m_dLastTrade += step;
            r->m_dChange += step;
        }
        step = -step;
        bench.RewriteTexts();
        painted = bench.Repaint();
    }
    state.counters["rows_painted"] = painted;
}
BENCHMARK(BM_RewriteAllTexts)->Unit(benchmark::kMillisecond);

// The list's part alone: every text set again, the texts made beforehand.
void BM_SetTextsOnly(benchmark::State& state) {
    CBench& bench = Bench();
    CListCtrl& list = bench.view.GetListCtrl();
    std::vector<QString> texts[2];
    for (auto& t : texts) {
        t.reserve(size_t(kRows) * 9);
        for (int i = 0; i < kRows; ++i) {
            for (int c = 0; c < 9; ++c)
                t.push_back(QStringLiteral("%1.%2").arg(i).arg(c + (&t == &texts[1] ? 10 : 0)));
        }
    }
    int round = 0;
    for (auto _ : state) {
        const std::vector<QString>& t = texts[round++ % 2];
        for (int i = 0; i < kRows; ++i) {
            for (int c = 0; c < 9; ++c)
                list.SetItemText(i, c, t[size_t(i) * 9 + size_t(c)]);
        }
        QCoreApplication::processEvents(); // the changes are announced
        bench.Repaint();
    }
    bench.RewriteTexts();
}
BENCHMARK(BM_SetTextsOnly)->Unit(benchmark::kMillisecond);

// The record formatting alone, for comparison with the rewrite.
void BM_FormatTextsOnly(benchmark::State& state) {
    CBench& bench = Bench();
    for (auto _ : state) {
        for (auto& r : bench.records) {
            r->UpdateValues();
            benchmark::DoNotOptimize(r->FormatShares().size());
            benchmark::DoNotOptimize(r->FormatPurchasePrice().size());
            benchmark::DoNotOptimize(r->FormatCost().size());
            benchmark::DoNotOptimize(r->FormatLastTrade().size());
            benchmark::DoNotOptimize(r->FormatChange().size());
            benchmark::DoNotOptimize(r->FormatValue().size());
            benchmark::DoNotOptimize(r->FormatProfit().size());
            benchmark::DoNotOptimize(r->m_dtLastTrade.Format().size());
        }
    }
}
BENCHMARK(BM_FormatTextsOnly)->Unit(benchmark::kMillisecond);

// Of which the "Last Trade Time" texts.
void BM_FormatDatesOnly(benchmark::State& state) {
    CBench& bench = Bench();
    for (auto _ : state) {
        for (auto& r : bench.records)
            benchmark::DoNotOptimize(r->m_dtLastTrade.Format().size());
    }
}
BENCHMARK(BM_FormatDatesOnly)->Unit(benchmark::kMillisecond);

void BM_RepaintOnly(benchmark::State& state) {
    CBench& bench = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Repaint());
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMillisecond);

// 100,000 rows sorted by "Ticker" the way the windows sort, then repainted, beside
// a plain QTableView over a QStandardItemModel of the same texts sorted by its
// first column and repainted, in the same run.
constexpr int kManyRows = 100000;

struct CManyRows {
    std::vector<std::unique_ptr<CTickerObj>> records;
    CBenchView view;
    QStandardItemModel plainModel;
    QTableView plain;

    CManyRows() {
        QRandomGenerator rng(99);
        CListCtrl& list = view.GetListCtrl();
        for (int c = 0; c < kPortfolioColumnCount; ++c)
            list.InsertColumn(c, QString::fromUtf16(kPortfolioColumns[size_t(c)].title), LVCFMT_RIGHT,
                              kPortfolioColumns[size_t(c)].defaultWidth);
        plainModel.setColumnCount(kPortfolioColumnCount);
        for (int i = 0; i < kManyRows; ++i) {
            auto r = std::make_unique<CTickerObj>();
            r->m_strTicker = QStringLiteral("T%1").arg(rng.bounded(1000000));
            r->m_dShares = rng.bounded(1000);
            r->m_dPurchasePrice = rng.bounded(20000) / 100.0;
            r->m_dLastTrade = rng.bounded(20000) / 100.0;
            r->UpdateValues();
            QList<QStandardItem*> cells;
            for (int c = 0; c < kPortfolioColumnCount; ++c)
                cells << new QStandardItem(CellText(kPortfolioColumns, *r, c));
            plainModel.appendRow(cells);
            records.push_back(std::move(r));
        }
        list.SetAllItems(
            kManyRows, [this](int row) { return static_cast<void*>(records[size_t(row)].get()); },
            [](void* record, QString* texts) {
                for (int c = 0; c < kPortfolioColumnCount; ++c)
                    texts[c] = CellText(kPortfolioColumns, *static_cast<CTickerObj*>(record), c);
            });
        view.resize(1000, 700);
        view.show();
        plain.setModel(&plainModel);
        plain.resize(1000, 700);
        plain.show();
        QCoreApplication::processEvents();
    }
};

CManyRows* s_pManyRows = nullptr;

CManyRows& ManyRows() {
    if (!s_pManyRows)
        s_pManyRows = new CManyRows;
    return *s_pManyRows;
}

void BM_SortByTicker100k(benchmark::State& state) {
    CManyRows& rows = ManyRows();
    int direction = 0;
    for (auto _ : state) {
        direction = !direction;
        SortRowsByColumn(rows.view.GetListCtrl(), kPortfolioColumns, 0, direction);
        rows.view.GetListCtrl().viewport()->repaint();
    }
}
BENCHMARK(BM_SortByTicker100k)->Unit(benchmark::kMillisecond);

// The sort as it was: the records compared pair by pair, case-insensitively.
void BM_SortByTicker100kPairwise(benchmark::State& state) {
    CManyRows& rows = ManyRows();
    for (auto _ : state) {
        s_nDirection = !s_nDirection;
        rows.view.GetListCtrl().SortItems(Compare, 0);
        rows.view.GetListCtrl().viewport()->repaint();
    }
}
BENCHMARK(BM_SortByTicker100kPairwise)->Unit(benchmark::kMillisecond);

void BM_PlainTableViewSort100k(benchmark::State& state) {
    CManyRows& rows = ManyRows();
    bool up = false;
    for (auto _ : state) {
        up = !up;
        rows.plain.sortByColumn(0, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        rows.plain.viewport()->repaint();
    }
}
BENCHMARK(BM_PlainTableViewSort100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete s_pBench;
    delete s_pManyRows;
    return 0;
}
