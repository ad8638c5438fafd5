#include "bookkeeping.h"
#include "recordfields.h"
#include "splitratio.h"
#include "userobj.h"

#include <QTest>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

CTickerObj* Hold(CUserObj& u, const QString& ticker, double shares, double price) {
    CTickerObj* h = u.m_holdings.AddNew();
    h->m_strTicker = ticker;
    h->m_dShares = shares;
    h->m_dPurchasePrice = price;
    h->UpdateValues();
    return h;
}

std::unique_ptr<CTickerObj> Purchase(const QString& ticker, double shares, double price, double commission) {
    auto r = std::make_unique<CTickerObj>();
    r->m_strTicker = ticker;
    r->m_dShares = shares;
    r->m_dPurchasePrice = price;
    r->m_dCommission = commission;
    r->m_strCompany = u"Company of "_s + ticker;
    r->m_strComment = u"bought"_s;
    return r;
}

} // namespace

class TestBookkeeping : public QObject {
    Q_OBJECT
private slots:
    void purchaseTakesCostAndCommission() {
        CUserObj u(u"P"_s, 2000.0);
        auto r = Purchase(u"IBM"_s, 100, 10.375, 9.99);
        BookPurchase(u, *r);
        QCOMPARE(u.m_dCash, 2000.0 - 1037.5 - 9.99);
        QVERIFY(qAbs(2000.0 - u.m_dCash - 1047.49) < 1e-9);
        QCOMPARE(u.m_history.GetCount(), 1);
        const CTickerObj* e = u.m_history.GetHead();
        QCOMPARE(e->m_nType, int(CTickerObj::Purchase));
        QCOMPARE(StoredFields(*e), StoredFields(*r));
        QVERIFY(e != r.get());
        QVERIFY(u.m_holdings.IsEmpty());
    }

    void findHoldingIsCaseSensitive() {
        CUserObj u;
        CTickerObj* ibm = Hold(u, u"IBM"_s, 1, 1);
        QCOMPARE(FindHolding(u, u"IBM"_s), ibm);
        QCOMPARE(FindHolding(u, u"ibm"_s), nullptr);
        QCOMPARE(FindHolding(u, u"MSFT"_s), nullptr);
    }

    void consolidationWeighsThePrices() {
        CUserObj u;
        Hold(u, u"IBM"_s, 100, 10);
        CTickerObj* msft = Hold(u, u"MSFT"_s, 5, 50);
        Hold(u, u"IBM"_s, 50, 20);
        Hold(u, u"ibm"_s, 7, 70);
        auto r = Purchase(u"IBM"_s, 50, 30, 4.5);
        const double costBefore = 100 * 10 + 50 * 20 + 50 * 30;
        CTickerObj* merged = ConsolidateHolding(u, std::move(r));
        QCOMPARE(u.m_holdings.GetCount(), 3);
        QCOMPARE(u.m_holdings.GetAt(0), msft);
        QCOMPARE(u.m_holdings.GetAt(1)->m_strTicker, u"ibm"_s);
        QCOMPARE(u.m_holdings.GetTail(), merged);
        QCOMPARE(merged->m_dShares, 200.0);
        QCOMPARE(merged->m_dPurchasePrice, 17.5);
        QCOMPARE(merged->m_dCost, costBefore);
        QCOMPARE(merged->m_dCommission, 4.5);
        QCOMPARE(merged->m_strCompany, u"Company of IBM"_s);
        QVERIFY(u.m_history.IsEmpty());
    }

    void consolidationOfNoSharesKeepsThePrice() {
        CUserObj u;
        Hold(u, u"IBM"_s, 0, 10);
        CTickerObj* merged = ConsolidateHolding(u, Purchase(u"IBM"_s, 0, 30, 0));
        QCOMPARE(merged->m_dPurchasePrice, 30.0);
        QCOMPARE(u.m_holdings.GetCount(), 1);
    }

    void sale_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<double>("sharesLeft");
        QTest::newRow("all") << 100.0 << true << 0.0;
        QTest::newRow("part") << 40.0 << false << 60.0;
        QTest::newRow("none") << 0.0 << false << 100.0;
    }
    void sale() {
        QFETCH(double, quantity);
        QFETCH(bool, removed);
        QFETCH(double, sharesLeft);
        CUserObj u(u"P"_s, 1000.0);
        CTickerObj* h = Hold(u, u"IBM"_s, 100, 10);
        h->m_dCommission = 7;
        h->m_dLastTrade = 11;
        const COleDateTime when(2024, 3, 4, 5, 6, 7);
        const bool gone = BookSale(u, h, {quantity, 12, 9.99, when});
        QCOMPARE(gone, removed);
        QCOMPARE(u.m_holdings.GetCount(), removed ? 0 : 1);
        if (!removed) {
            QCOMPARE(h->m_dShares, sharesLeft);
            QCOMPARE(h->m_dPurchasePrice, 10.0);
            QCOMPARE(h->m_dCommission, 7.0);
            QCOMPARE(h->m_dValue, sharesLeft * 11);
        }
        QCOMPARE(u.m_dCash, 1000.0 + 12 * quantity - 9.99);
        QCOMPARE(u.m_history.GetCount(), 1);
        const CTickerObj* e = u.m_history.GetHead();
        QCOMPARE(e->m_nType, int(CTickerObj::Sale));
        QCOMPARE(e->m_strTicker, u"IBM"_s);
        QCOMPARE(e->m_dShares, quantity);
        QCOMPARE(e->m_dSalePrice, 12.0);
        QCOMPARE(e->m_dSaleCommission, 9.99);
        QCOMPARE(e->m_dtSale, when);
        QCOMPARE(e->m_dPurchasePrice, 10.0);
        // Commissions take no part in the profit.
        QCOMPARE(e->m_dProfit, 2.0 * quantity);
    }

    void split_data() {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<double>("shares");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("sharesAfter");
        QTest::addColumn<double>("priceAfter");
        QTest::newRow("2 for 1") << 9 << 100.0 << 50.0 << 200.0 << 25.0;
        QTest::newRow("1 for 10") << 0 << 100.0 << 5.0 << 10.0 << 50.0;
        QTest::newRow("3 for 1") << 10 << 30.0 << 9.0 << 90.0 << 3.0;
    }
    void split() {
        QFETCH(int, ratio);
        QFETCH(double, shares);
        QFETCH(double, price);
        QFETCH(double, sharesAfter);
        QFETCH(double, priceAfter);
        const SplitRatio r = GetSplitRatio(ratio);
        QCOMPARE(shares * r.a / r.b, sharesAfter);
        QCOMPARE(price * r.b / r.a, priceAfter);

        CUserObj u(u"P"_s, 500.0);
        CTickerObj* h = Hold(u, u"IBM"_s, shares, price);
        h->m_dtPurchase = COleDateTime(2020, 1, 2, 0, 0, 0);
        const COleDateTime on(2024, 6, 1, 9, 30, 0);
        BookSplit(u, h, {shares, price, sharesAfter, priceAfter, h->m_dtPurchase, on, SplitComment(ratio)});
        QCOMPARE(h->m_dShares, sharesAfter);
        QCOMPARE(h->m_dPurchasePrice, priceAfter);
        QCOMPARE(h->m_dCost, shares * price);
        QCOMPARE(u.m_dCash, 500.0);
        QCOMPARE(u.m_history.GetCount(), 1);
        const CTickerObj* e = u.m_history.GetHead();
        QCOMPARE(e->m_nType, int(CTickerObj::Split));
        QCOMPARE(e->m_dShares, sharesAfter);
        QCOMPARE(e->m_dProfit, 0.0);
        QCOMPARE(e->m_dtPurchase, COleDateTime(2020, 1, 2, 0, 0, 0));
        QCOMPARE(e->m_dtSale, on);
        QCOMPARE(e->m_strComment, SplitComment(ratio));
    }

    // A booking batch finds the splits of the history before it and those booked in it, as
    // the whole history does: a purchase before both is converted by each of them.
    void backdatedPurchaseInABatchFindsEverySplit_data() {
        QTest::addColumn<bool>("batch");
        QTest::newRow("whole history") << false;
        QTest::newRow("booking batch") << true;
    }
    void backdatedPurchaseInABatchFindsEverySplit() {
        QFETCH(bool, batch);
        CUserObj u(u"P"_s, 10000.0);
        CTickerObj* ibm = Hold(u, u"IBM"_s, 100, 50);
        ibm->m_dtPurchase = COleDateTime(2020, 1, 2, 0, 0, 0);
        Hold(u, u"MSFT"_s, 10, 30)->m_dtPurchase = COleDateTime(2020, 1, 2, 0, 0, 0);
        BookSplit(u, ibm,
                  {100, 50, 200, 25, ibm->m_dtPurchase, COleDateTime(2022, 3, 1, 0, 0, 0), u"2 for 1"_s});
        std::optional<CBookingBatch> within;
        if (batch)
            within.emplace(u);
        BookSplit(
            u, ibm,
            {200, 25, 600, 25.0 / 3, ibm->m_dtPurchase, COleDateTime(2023, 5, 1, 0, 0, 0), u"3 for 1"_s});
        std::unique_ptr<CTickerObj> lot = Purchase(u"IBM"_s, 10, 60, 0);
        lot->m_dtPurchase = COleDateTime(2021, 6, 1, 0, 0, 0);
        BookPurchase(u, *lot);
        QCOMPARE(lot->m_dShares, 60.0);
        QCOMPARE(lot->m_dPurchasePrice, 10.0);
        const std::vector<BookedSplit> splits = SplitsAfter(u, u"IBM"_s, QDate(2021, 6, 1));
        QCOMPARE(splits.size(), size_t(2));
        QCOMPARE(splits[0].comment, u"2 for 1"_s);
        QCOMPARE(splits[1].comment, u"3 for 1"_s);
        QVERIFY(SplitsAfter(u, u"MSFT"_s, QDate(2021, 6, 1)).empty());
    }

    void splitProfitFromOverwrittenValues() {
        CUserObj u;
        CTickerObj* h = Hold(u, u"IBM"_s, 100, 50);
        BookSplit(u, h, {100, 50, 210, 24, COleDateTime(), COleDateTime(), u"odd"_s});
        QCOMPARE(u.m_history.GetHead()->m_dProfit, 100.0 * 50 - 24.0 * 210);
    }

    // Amounts of up to ten trillion either way are booked; the next one up is refused.
    void bookedAmountEdge_data() {
        QTest::addColumn<double>("cash");
        QTest::addColumn<bool>("refused");
        QTest::newRow("exactly 1e13") << 1e13 << false;
        QTest::newRow("the next amount above") << std::nextafter(1e13, 2e13) << true;
        QTest::newRow("exactly -1e13") << -1e13 << false;
        QTest::newRow("the next amount below") << std::nextafter(-1e13, -2e13) << true;
    }
    void bookedAmountEdge() {
        QFETCH(double, cash);
        QFETCH(bool, refused);
        QCOMPARE(CashRefusal(cash), refused ? QStringLiteral("The cash is too large to book.") : QString());
    }

    void otherEntryKeepsWhatWasBooked_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("amount");
        QTest::newRow("dividend") << int(CTickerObj::Dividend) << 12.5;
        QTest::newRow("fee lowers the cash") << int(CTickerObj::Other) << -30.0;
    }
    void otherEntryKeepsWhatWasBooked() {
        QFETCH(int, type);
        QFETCH(double, amount);
        CUserObj u(u"P"_s, 100.0);
        Hold(u, u"IBM"_s, 1, 1);
        const COleDateTime on(2024, 2, 29, 0, 0, 0);
        BookOtherEntry(u, {type, u"IBM"_s, u"Intl"_s, amount, on, u"quarterly"_s});
        QCOMPARE(u.m_dCash, 100.0 + amount);
        QCOMPARE(u.m_holdings.GetCount(), 1);
        QCOMPARE(u.m_history.GetCount(), 1);
        const CTickerObj* e = u.m_history.GetHead();
        QCOMPARE(e->m_nType, type);
        QCOMPARE(e->m_dtPurchase, on);
        QCOMPARE(e->m_strComment, u"quarterly"_s);
        QCOMPARE(e->m_strTicker, u"IBM"_s);
        QCOMPARE(e->m_strCompany, u"Intl"_s);
        QCOMPARE(e->m_dProfit, amount);
        QCOMPARE(e->m_dShares, 0.0);
    }

    void holdingValuesWriteBack() {
        CUserObj u;
        CTickerObj* h = Hold(u, u"IBM"_s, 10, 10);
        h->m_dLastTrade = 20;
        h->m_dCommission = 5;
        HoldingValues v = GetHoldingValues(*h);
        QCOMPARE(v.commission, 5.0);
        v.ticker = u"IBMX"_s;
        v.company = u"New"_s;
        v.shares = 30;
        v.price = 2;
        v.commission = 1;
        v.purchaseDate = COleDateTime(2021, 5, 6, 0, 0, 0);
        v.comment = u"edited"_s;
        SetHoldingValues(*h, v);
        QCOMPARE(h->m_strTicker, u"IBMX"_s);
        QCOMPARE(h->m_strCompany, u"New"_s);
        QCOMPARE(h->m_dShares, 30.0);
        QCOMPARE(h->m_dPurchasePrice, 2.0);
        QCOMPARE(h->m_dCommission, 1.0);
        QCOMPARE(h->m_dtPurchase, COleDateTime(2021, 5, 6, 0, 0, 0));
        QCOMPARE(h->m_strComment, u"edited"_s);
        QCOMPARE(h->m_dProfit, 30.0 * 20 - 30.0 * 2);
    }

    void shownCommissionPrefersTheSaleCommission() {
        CTickerObj h;
        h.m_dCommission = 5;
        QCOMPARE(ShownCommission(h), 5.0);
        h.m_dSaleCommission = 8;
        QCOMPARE(ShownCommission(h), 8.0);
    }
};

QTEST_APPLESS_MAIN(TestBookkeeping)
#include "test_bookkeeping.moc"
