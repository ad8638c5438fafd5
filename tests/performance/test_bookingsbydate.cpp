// Bookings dated before what the history already holds: a purchase or sale before a split is
// converted by it, a sale sells only what was bought by its date, and a sale has one realised
// figure in the history and in every figure of the Performance window.
#include "figures.h"
#include "importrun.h"
#include "importsettings.h"
#include "lots.h"
#include "tradebook.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

COleDateTime at(const QDate& day) {
    return TradeBook::at(day);
}

const CTickerObj* lastEntry(const CUserObj& u) {
    return u.m_history.GetAt(u.m_history.GetCount() - 1);
}

double holdingShares(const CUserObj& u, const QString& ticker) {
    double shares = 0.0;
    for (const auto& h : u.m_holdings)
        if (h->m_strTicker == ticker)
            shares += h->m_dShares;
    return shares;
}

double holdingCost(const CUserObj& u) {
    double cost = 0.0;
    for (const auto& h : u.m_holdings)
        cost += h->m_dShares * h->m_dPurchasePrice;
    return cost;
}

// KO: 30 shares bought at 40 on 2 March 2026 and split 2 for 1 on 1 December 2026, as the Split
// dialog books it.
void koBeforeTheImport(TradeBook& book) {
    book.buyLot(d(2026, 3, 2), u"KO"_s, 30, 40);
    book.split(d(2026, 12, 1), u"KO"_s, 2.0);
}

} // namespace

class TestBookingsByDate : public QObject {
    Q_OBJECT
private slots:
    // The messages' dates in the user's form: 2/1/2026 in the United States.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // (30 + 10 - 5) x 2 = 70 shares, booked through the import.
    void importBeforeASplitIsConverted() {
        TradeBook book;
        koBeforeTheImport(book);
        const QByteArray csv = "Date,Action,Symbol,Quantity,Price,Commission\n"
                               "2026-10-05,Buy,KO,10,50,0\n"
                               "2026-11-02,Sell,KO,5,55,0\n"_ba;
        const CsvImportSettings settings = GuessImportSettings(csv);
        const ImportOutcome outcome =
            RunImport(book.account, ReadImportTable(csv, settings), settings, false, at(d(2026, 12, 20)));
        QCOMPARE(outcome.BookedCount(), 2);
        QCOMPARE(holdingShares(book.account, u"KO"_s), 70.0);
        // 50 shares of the first lot at 20, 20 of the imported one at 25.
        QCOMPARE(holdingCost(book.account), 1500.0);

        // The history keeps what was traded, on its date, and the imported lot's Split entry.
        QCOMPARE(book.account.m_history.GetCount(), 5);
        const CTickerObj* bought = book.account.m_history.GetAt(2);
        QCOMPARE(bought->m_nType, int(CTickerObj::Purchase));
        QCOMPARE(bought->m_dShares, 10.0);
        QCOMPARE(bought->m_dPurchasePrice, 50.0);
        const CTickerObj* split = book.account.m_history.GetAt(3);
        QCOMPARE(split->m_nType, int(CTickerObj::Split));
        QCOMPARE(split->m_dShares, 20.0);
        QCOMPARE(split->m_dtSale.ToQDate(), d(2026, 12, 1));
        QCOMPARE(split->m_dtPurchase.ToQDate(), d(2026, 10, 5));
        const CTickerObj* sold = book.account.m_history.GetAt(4);
        QCOMPARE(sold->m_nType, int(CTickerObj::Sale));
        QCOMPARE(sold->m_dShares, 5.0);
        QCOMPARE(sold->m_dPurchasePrice, 40.0);
        QCOMPARE(sold->m_dProfit, 75.0);

        // The figures see the same shares, and invested is the portfolio's cost.
        book.close(u"KO"_s, d(2026, 12, 18), 27);
        const PerformanceReport r =
            ComputePerformance(TradesOf(book.account), book.prices, d(2026, 1, 1), d(2026, 12, 18));
        QCOMPARE(r.holdings.size(), size_t(1));
        QCOMPARE(r.holdings[0].shares, 70.0);
        QCOMPARE(r.total.invested, 1500.0);
        QCOMPARE(r.total.value, 70.0 * 27);
        QCOMPARE(r.total.realised, 75.0);
    }

    // The same bookings from the dialogs: the purchase dialog's booking, then a sale of the lot.
    void dialogBookingsBeforeASplitAreConverted() {
        TradeBook book;
        koBeforeTheImport(book);
        auto r = std::make_unique<CTickerObj>();
        r->m_strTicker = u"KO"_s;
        r->m_dShares = 10;
        r->m_dPurchasePrice = 50;
        r->m_dtPurchase = at(d(2026, 10, 5));
        BookPurchase(book.account, *r);
        QCOMPARE(r->m_dShares, 20.0);
        QCOMPARE(r->m_dPurchasePrice, 25.0);
        QCOMPARE(book.account.m_dCash, 2000.0 - 1200 - 500);
        book.account.m_holdings.AddTail(std::move(r));
        CTickerObj* first = book.account.m_holdings.GetHead();
        const SaleValues sale{5, 55, 0, at(d(2026, 11, 2))};
        QCOMPARE(SaleRefusal(book.account, *first, sale), QString());
        QVERIFY(!SaleSellsAll(book.account, *first, sale));
        BookSale(book.account, first, sale);
        QCOMPARE(first->m_dShares, 50.0);
        QCOMPARE(holdingShares(book.account, u"KO"_s), 70.0);
        QCOMPARE(lastEntry(book.account)->m_dShares, 5.0);
        // 25 of the first lot's shares are left from before the split: selling those sells it all.
        QVERIFY(!SaleSellsAll(book.account, *first, {30, 55, 0, at(d(2026, 11, 3))}));
        QVERIFY(SaleSellsAll(book.account, *first, {25, 55, 0, at(d(2026, 11, 3))}));
    }

    // Two lots, a sale of 70 from the first: one realised figure in the history's tip, the
    // figures' total, per holding and per year.
    void oneRealisedFigure() {
        TradeBook book;
        CTickerObj* lotA = book.buyLot(d(2026, 1, 5), u"MSFT"_s, 100, 10, 10);
        book.buyLot(d(2026, 2, 2), u"MSFT"_s, 50, 20, 5);
        BookSale(book.account, lotA, {70, 30, 7, at(d(2026, 3, 2))});
        // 70 x 30 - 7 - (70 x 10 + 10 x 70 / 100) = 1386; the stored profit leaves commissions out.
        const CTickerObj* sale = lastEntry(book.account);
        QCOMPARE(sale->m_dProfit, 1400.0);
        QCOMPARE(RealisedBySale(book.account).value(sale), 1386.0);

        book.close(u"MSFT"_s, d(2026, 3, 31), 25);
        const PerformanceReport r =
            ComputePerformance(TradesOf(book.account), book.prices, d(2026, 1, 1), d(2026, 3, 31));
        QCOMPARE(r.total.realised, 1386.0);
        QCOMPARE(r.holdings.at(0).figures.realised, 1386.0);
        QCOMPARE(r.years.at(2026).realised, 1386.0);
        // Left: 30 shares of the first lot (303 with their commission) and the second lot (1005).
        QCOMPARE(r.total.invested, 1308.0);
        QCOMPARE(r.holdings.at(0).shares, 80.0);
    }

    // A consolidated holding (100 at 10, then 50 at 20 merged into it) is more than its newest lot:
    // a sale of 40 from it sells the oldest shares, 40 x 30 - 40 x 10 = 800.
    void saleOfAConsolidatedHoldingSellsTheOldest() {
        TradeBook book;
        book.buy(d(2026, 1, 5), u"MSFT"_s, 100, 10);
        book.buy(d(2026, 2, 2), u"MSFT"_s, 50, 20);
        QCOMPARE(book.account.m_holdings.GetCount(), 1);
        book.sell(d(2026, 3, 2), u"MSFT"_s, 40, 30);
        QCOMPARE(RealisedBySale(book.account).value(lastEntry(book.account)), 800.0);
        const PerformanceReport r =
            ComputePerformance(TradesOf(book.account), book.prices, d(2026, 1, 1), d(2026, 3, 31));
        QCOMPARE(r.total.realised, 800.0);
        QCOMPARE(r.total.invested, 60 * 10 + 50 * 20.0);
    }

    // An import's sale sells the oldest lots first; the commission goes with the first part.
    void importedSaleSellsTheOldestLots() {
        TradeBook book;
        book.buyLot(d(2026, 2, 2), u"MSFT"_s, 50, 20);
        book.buyLot(d(2026, 1, 5), u"MSFT"_s, 100, 10);
        QString why;
        const std::vector<SalePart> parts =
            PlanSale(book.account, u"MSFT"_s, {120, 30, 7, at(d(2026, 3, 2))}, &why);
        QCOMPARE(why, QString());
        QCOMPARE(parts.size(), size_t(2));
        QCOMPARE(parts[0].holding->m_dPurchasePrice, 10.0);
        QCOMPARE(parts[0].sale.quantity, 100.0);
        QCOMPARE(parts[0].sale.commission, 7.0);
        QCOMPARE(parts[1].holding->m_dPurchasePrice, 20.0);
        QCOMPARE(parts[1].sale.quantity, 20.0);
        QCOMPARE(parts[1].sale.commission, 0.0);
    }

    void saleBeforeThePurchaseIsRefused_data() {
        QTest::addColumn<QDate>("on");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("refused");
        QTest::newRow("before the purchase") << d(2026, 1, 4) << 1.0 << true;
        QTest::newRow("on the purchase day") << d(2026, 1, 5) << 100.0 << false;
        QTest::newRow("after it") << d(2026, 1, 6) << 100.0 << false;
    }
    void saleBeforeThePurchaseIsRefused() {
        QFETCH(QDate, on);
        QFETCH(double, quantity);
        QFETCH(bool, refused);
        TradeBook book;
        CTickerObj* lot = book.buyLot(d(2026, 1, 5), u"MSFT"_s, 100, 10);
        const SaleValues sale{quantity, 30, 0, at(on)};
        const QString why = SaleRefusal(book.account, *lot, sale);
        QCOMPARE(why.isEmpty(), !refused);
        QString planned;
        const std::vector<SalePart> parts = PlanSale(book.account, u"MSFT"_s, sale, &planned);
        QCOMPARE(parts.empty(), refused);
        if (refused) {
            QVERIFY2(why.contains(on.toString(u"M/d/yyyy"_s)), qPrintable(why));
            QVERIFY2(planned.contains(on.toString(u"M/d/yyyy"_s)), qPrintable(planned));
        }
    }

    // A holding consolidated from purchases of two dates holds, on a day between them, only the
    // shares of the first: 100 bought on 5 January, 50 on 5 March, whichever was booked first.
    void saleFromAConsolidatedHoldingByItsDate_data() {
        QTest::addColumn<bool>("backdated"); // the 5 January purchase booked second
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("refusal");
        const QString tooMany = u"Only 100 shares of MSFT were held on 2/1/2026, 120 to sell."_s;
        QTest::newRow("in date order, 40") << false << 40.0 << QString();
        QTest::newRow("in date order, 120") << false << 120.0 << tooMany;
        QTest::newRow("backdated, 40") << true << 40.0 << QString();
        QTest::newRow("backdated, 120") << true << 120.0 << tooMany;
    }
    void saleFromAConsolidatedHoldingByItsDate() {
        QFETCH(bool, backdated);
        QFETCH(double, quantity);
        QFETCH(QString, refusal);
        TradeBook book;
        if (backdated) {
            book.buy(d(2026, 3, 5), u"MSFT"_s, 50, 20);
            book.buy(d(2026, 1, 5), u"MSFT"_s, 100, 10);
        } else {
            book.buy(d(2026, 1, 5), u"MSFT"_s, 100, 10);
            book.buy(d(2026, 3, 5), u"MSFT"_s, 50, 20);
        }
        QCOMPARE(book.account.m_holdings.GetCount(), 1);
        const CTickerObj& holding = *book.account.m_holdings.GetHead();
        QCOMPARE(SaleRefusal(book.account, holding, {quantity, 30, 0, at(d(2026, 2, 1))}), refusal);
    }

    // KO's 30 of 2 March, split 2 for 1 on 1 December, and 10 of 5 October consolidated into them
    // after the split: a sale of 5 on 1 June sells from the 30 held then, (30 + 10 - 5) x 2 = 70.
    void saleFromAConsolidatedHoldingBeforeASplit() {
        TradeBook book;
        book.buy(d(2026, 3, 2), u"KO"_s, 30, 40);
        book.split(d(2026, 12, 1), u"KO"_s, 2.0);
        book.buy(d(2026, 10, 5), u"KO"_s, 10, 42);
        QCOMPARE(book.account.m_holdings.GetCount(), 1);
        QCOMPARE(holdingShares(book.account, u"KO"_s), 80.0);
        const SaleValues sale{5, 45, 0, at(d(2026, 6, 1))};
        QCOMPARE(SaleRefusal(book.account, *book.account.m_holdings.GetHead(), sale), QString());
        book.sell(d(2026, 6, 1), u"KO"_s, 5, 45);
        QCOMPARE(holdingShares(book.account, u"KO"_s), 70.0);
    }

    // Shares bought after the sale's date do not make up a sale before it.
    void saleOfMoreThanWasHeldThenIsRefused() {
        TradeBook book;
        book.buyLot(d(2026, 1, 5), u"MSFT"_s, 100, 10);
        book.buyLot(d(2026, 3, 5), u"MSFT"_s, 100, 10);
        QString why;
        QVERIFY(PlanSale(book.account, u"MSFT"_s, {150, 30, 0, at(d(2026, 2, 1))}, &why).empty());
        QCOMPARE(why, u"Only 100 shares of MSFT were bought on or before 2/1/2026, 150 to sell."_s);
        QCOMPARE(PlanSale(book.account, u"MSFT"_s, {150, 30, 0, at(d(2026, 3, 5))}, &why).size(), size_t(2));
    }
};

QTEST_GUILESS_MAIN(TestBookingsByDate)
#include "test_bookingsbydate.moc"
