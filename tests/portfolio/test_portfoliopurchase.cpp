// Purchases through the Stock Purchase dialog of a portfolio window over a real
// file: the booking, consolidation at the weighted price, the checks that keep
// the dialog open, and the file on disk after each change.

#include "portfoliofixture.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

struct Purchase {
    QString ticker;
    QString shares;
    QString price;
    QString commission; // empty: leave the default
};

// Fills the purchase dialog and presses OK.
void BuyThrough(QDialog* dlg, const Purchase& p) {
    Type(dlg, 1014, p.ticker);
    Type(dlg, 1015, p.shares);
    Type(dlg, 1016, p.price);
    if (!p.commission.isEmpty())
        Type(dlg, 1017, p.commission);
    Press(dlg, 1);
    if (dlg->isVisible()) // refused: the caller's checks fail instead of waiting
        Press(dlg, 2);
}

} // namespace

class TestPortfolioPurchase : public QObject {
    Q_OBJECT
    CPortfolioFixture f;

    void Buy(const Purchase& p) {
        WhenDialog([p](QDialog* dlg) { BuyThrough(dlg, p); });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
    }

private slots:
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void purchaseLowersTheCashAndAddsOneEntry() {
        const QString path = f.MakePortfolio(u"Retire"_s, 2000.0);
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        QString shownCommission;
        QString typedTicker;
        WhenDialog([&](QDialog* dlg) {
            shownCommission = Field(dlg, 1017)->text();
            Type(dlg, 1014, u"ibm"_s);
            typedTicker = Field(dlg, 1014)->text();
            BuyThrough(dlg, {u"ibm"_s, u"100"_s, u"10 3/8"_s, {}});
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
        QCOMPARE(shownCommission, u"9.99"_s);
        QCOMPARE(typedTicker, u"IBM"_s);

        auto back = CPortfolioFixture::ReadBack(path);
        QVERIFY(back);
        QVERIFY(qAbs((2000.0 - back->m_dCash) - 1047.49) < 1e-9);
        QCOMPARE(back->m_history.GetCount(), 1);
        const CTickerObj* entry = back->m_history.GetHead();
        QCOMPARE(entry->m_nType, int(CTickerObj::Purchase));
        QCOMPARE(entry->m_strTicker, u"IBM"_s);
        QCOMPARE(entry->m_dShares, 100.0);
        QCOMPARE(entry->m_dPurchasePrice, 10.375);
        QCOMPARE(entry->m_dCommission, 9.99);
        QCOMPARE(back->m_holdings.GetCount(), 1);
        QCOMPARE(back->m_holdings.GetHead()->m_dPurchasePrice, 10.375);

        CListCtrl& list = view->GetListCtrl();
        QCOMPARE(list.GetItemCount(), 1);
        QCOMPARE(list.ItemText(0, 0), u"IBM"_s);
        QCOMPARE(list.ItemText(0, 1), u"100"_s);
        QCOMPARE(list.ItemText(0, 3), u"$ 1037.50"_s);
        // The quote columns wait for the next refresh.
        QCOMPARE(list.ItemText(0, 4), QString());
        QCOMPARE(list.GetFirstSelectedItem(), 0);
        QCOMPARE(view->GetTickerList(), u"IBM"_s);
    }

    // The summary bar shows the lowered cash at once, not only after a refresh that may never come
    // (no quote server answers, Auto Update off).
    void summaryFollowsThePurchase_data() {
        QTest::addColumn<bool>("consolidate");
        QTest::newRow("new holding") << false;
        QTest::newRow("consolidated") << true;
    }
    void summaryFollowsThePurchase() {
        QFETCH(bool, consolidate);
        const QString path = f.MakePortfolio(u"Retire"_s, 2000.0);
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        if (consolidate) {
            Buy({u"IBM"_s, u"10"_s, u"50"_s, u"0"_s});
            f.prompt->PushAnswer(IDYES);
        }
        const qsizetype before = f.main->Values(WM_PORTFOLIO_SUMMARY).size();
        Buy({u"IBM"_s, u"10"_s, u"50"_s, u"0"_s});
        QCOMPARE(view->GetUserObj()->m_dCash, consolidate ? 1000.0 : 1500.0);
        const QList<qintptr> sent = f.main->Values(WM_PORTFOLIO_SUMMARY);
        QCOMPARE(sent.size(), before + 1);
        QCOMPARE(sent.last(), reinterpret_cast<qintptr>(view->GetUserObj()));
    }

    void heldTicker_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rows");
        QTest::newRow("No keeps two holdings") << int(IDNO) << 2;
        QTest::newRow("Yes merges them") << int(IDYES) << 1;
    }
    void heldTicker() {
        QFETCH(int, answer);
        QFETCH(int, rows);
        const QString path = f.MakePortfolio(u"Trade"_s, 5000.0, {{u"MSFT"_s, 5, 40}});
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        Buy({u"IBM"_s, u"100"_s, u"10"_s, u"0"_s});
        QVERIFY(f.prompt->asked.isEmpty());
        f.prompt->PushAnswer(answer);
        Buy({u"IBM"_s, u"50"_s, u"16"_s, u"1"_s});

        QCOMPARE(f.prompt->asked.size(), 1);
        QCOMPARE(
            f.prompt->asked[0].text,
            u"This portfolio already includes one or more\nentries with the same stock symbol [IBM] would\n"
            u"you like to consolidate these entries into one?"_s);
        QCOMPARE(f.prompt->asked[0].type, MB_YESNO | MB_ICONEXCLAMATION);

        auto back = CPortfolioFixture::ReadBack(path);
        QVERIFY(back);
        QCOMPARE(back->m_history.GetCount(), 2);
        QCOMPARE(back->m_dCash, 5000.0 - 1000.0 - 0 - 800.0 - 1);
        QCOMPARE(view->GetListCtrl().GetItemCount(), rows + 1);
        QStringList tickers;
        for (const auto& h : back->m_holdings)
            tickers << h->m_strTicker;
        if (answer == IDNO) {
            QCOMPARE(tickers, (QStringList{u"MSFT"_s, u"IBM"_s, u"IBM"_s}));
            QCOMPARE(view->GetTickerList(), u"MSFT,IBM,IBM"_s);
        } else {
            QCOMPARE(tickers, (QStringList{u"MSFT"_s, u"IBM"_s}));
            const CTickerObj* merged = back->m_holdings.GetTail();
            QCOMPARE(merged->m_dShares, 150.0);
            // (100 x 10 + 50 x 16) / 150
            QCOMPARE(merged->m_dPurchasePrice, 12.0);
            QCOMPARE(merged->m_dCommission, 1.0);
            CListCtrl& list = view->GetListCtrl();
            const int row = list.GetFirstSelectedItem();
            QCOMPARE(list.ItemText(row, 0), u"IBM"_s);
            QCOMPARE(list.ItemText(row, 1), u"150"_s);
            QCOMPARE(view->GetTickerList(), u"MSFT,IBM"_s);
        }
    }

    void checksKeepTheDialogOpen_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("no shares") << 1015 << u"0"_s << u"Stock Quantity required."_s << MB_ICONINFORMATION;
        QTest::newRow("no ticker") << 1014 << QString() << u"Stock symbol required."_s << MB_ICONINFORMATION;
        QTest::newRow("not a ticker")
            << 1014 << u"MS FT"_s
            << u"\"MS FT\" is not a ticker: a ticker has up to 32 letters, digits and . - ^ = / _ & : and no spaces."_s
            << MB_ICONINFORMATION;
        QTest::newRow("no price") << 1016 << QString() << u"Stock Purchase Price required."_s
                                  << MB_ICONINFORMATION;
        QTest::newRow("shares finer than a millionth")
            << 1015 << u"1.5000001"_s << u"Please enter a number of shares with no more than 6 decimals."_s
            << MB_ICONEXCLAMATION;
        QTest::newRow("shares not a number")
            << 1015 << u"ten"_s << u"Please enter a number."_s << MB_ICONEXCLAMATION;
        QTest::newRow("negative shares")
            << 1015 << u"-5"_s << u"Stock Quantity required."_s << MB_ICONINFORMATION;
        QTest::newRow("commission not a number")
            << 1017 << u"abc"_s << u"Please enter a number."_s << MB_ICONEXCLAMATION;
        QTest::newRow("no date") << 1018 << u"someday"_s << u"Please enter a date and/or time."_s
                                 << MB_ICONEXCLAMATION;
        QTest::newRow("zero denominator")
            << 1016 << u"10 3/0"_s << u"Please enter a number."_s << MB_ICONEXCLAMATION;
        // Once booked at 0.00: a price must be all number.
        QTest::newRow("price with text after it")
            << 1016 << u"$12.50abc"_s << u"Please enter a number."_s << MB_ICONEXCLAMATION;
        QTest::newRow("price in groups of two")
            << 1016 << u"1,23"_s << u"Please enter a number."_s << MB_ICONEXCLAMATION;
        QTest::newRow("negative price")
            << 1016 << u"-5"_s << u"Please enter a number between 0 and 9000000."_s << MB_ICONEXCLAMATION;
        QTest::newRow("price of 1e308")
            << 1016 << u"1e308"_s << u"Please enter a number between 0 and 9000000."_s << MB_ICONEXCLAMATION;
        QTest::newRow("negative commission")
            << 1017 << u"-1"_s << u"Please enter a number between 0 and 9000000."_s << MB_ICONEXCLAMATION;
        QTest::newRow("cost beyond 1e13")
            << 1015 << u"9,000,000,000,000"_s << u"The cost of this purchase is too large to book."_s
            << MB_ICONINFORMATION;
        QTest::newRow("shares beyond 1e13")
            << 1015 << u"20,000,000,000,000"_s << u"The number of shares is too large to book."_s
            << MB_ICONINFORMATION;
    }
    void checksKeepTheDialogOpen() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, icon);
        const QString path = f.MakePortfolio(u"Checks"_s, 2000.0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(f.Open(path));
        bool openAfterOk = false;
        QString focused;
        QStringList asked;
        WhenDialog([&](QDialog* dlg) {
            Type(dlg, 1014, u"IBM"_s);
            Type(dlg, 1015, u"10"_s);
            Type(dlg, 1016, u"12.5"_s);
            Type(dlg, field, text);
            Press(dlg, 1);
            openAfterOk = dlg->isVisible();
            focused = dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString();
            asked = f.prompt->texts();
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
        QVERIFY(openAfterOk);
        QCOMPARE(asked, QStringList{message});
        QCOMPARE(f.prompt->asked[0].type & 0xF0, icon);
        QCOMPARE(focused, QString::number(field));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // People type "$1,234.50", fractions of a dollar and of a share.
    void typedNumbersAreBooked_data() {
        QTest::addColumn<QString>("shares");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<double>("bookedShares");
        QTest::addColumn<double>("bookedPrice");
        QTest::addColumn<double>("bookedCommission");
        QTest::addColumn<QString>("sharesCell");
        QTest::newRow("dollars and thousands")
            << u"10"_s << u"$1,234.50"_s << u"9.99"_s << 10.0 << 1234.5 << 9.99 << u"10"_s;
        QTest::newRow("whole and fraction")
            << u"100"_s << u"10 3/8"_s << QString() << 100.0 << 10.375 << 9.99 << u"100"_s;
        QTest::newRow("dollar and fraction")
            << u"8"_s << u"$10 1/4"_s << u"$0"_s << 8.0 << 10.25 << 0.0 << u"8"_s;
        QTest::newRow("six decimals of a share")
            << u"0.123456"_s << u"$ 12"_s << u"1"_s << 0.123456 << 12.0 << 1.0 << u"0.123456"_s;
        QTest::newRow("thousands of shares and a half")
            << u"1,000.5"_s << u"2"_s << u"0"_s << 1000.5 << 2.0 << 0.0 << u"1000.5"_s;
    }
    void typedNumbersAreBooked() {
        QFETCH(QString, shares);
        QFETCH(QString, price);
        QFETCH(QString, commission);
        QFETCH(double, bookedShares);
        QFETCH(double, bookedPrice);
        QFETCH(double, bookedCommission);
        QFETCH(QString, sharesCell);
        const QString path = f.MakePortfolio(u"Typed"_s, 50000.0);
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        Buy({u"VTI"_s, shares, price, commission});
        QVERIFY(f.prompt->asked.isEmpty());
        auto back = CPortfolioFixture::ReadBack(path);
        QVERIFY(back);
        QCOMPARE(back->m_holdings.GetCount(), 1);
        const CTickerObj* h = back->m_holdings.GetHead();
        QCOMPARE(h->m_dShares, bookedShares);
        QCOMPARE(h->m_dPurchasePrice, bookedPrice);
        QCOMPARE(h->m_dCommission, bookedCommission);
        QCOMPARE(back->m_history.GetHead()->m_dShares, bookedShares);
        QCOMPARE(back->m_dCash, 50000.0 - bookedShares * bookedPrice - bookedCommission);
        QCOMPARE(view->GetListCtrl().ItemText(0, 1), sharesCell);
    }

    void commissionSettingReplacesTheDefault() {
        f.profile->WriteProfileString(u"Settings\\Stock"_s, u"Commission"_s, u"4.5"_s);
        QVERIFY(f.Open(f.MakePortfolio(u"Setting"_s, 2000.0)));
        QString shown;
        bool cancelAllShown = true;
        WhenDialog([&](QDialog* dlg) {
            shown = Field(dlg, 1017)->text();
            cancelAllShown = dlg->findChild<QPushButton*>(u"3"_s)->isVisible();
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
        QCOMPARE(shown, u"4.5"_s);
        QVERIFY(!cancelAllShown);
    }

    void labelsInOrderWithMnemonics() {
        QVERIFY(f.Open(f.MakePortfolio(u"Labels"_s, 2000.0)));
        QStringList labels;
        QStringList buddies;
        QString caption;
        WhenDialog([&](QDialog* dlg) {
            caption = dlg->windowTitle();
            for (QLabel* l : dlg->findChildren<QLabel*>()) {
                if (!l->isVisibleTo(dlg))
                    continue; // the last trade's note, with no trade known
                labels << l->text();
                buddies << (l->buddy() ? l->buddy()->objectName() : QString());
            }
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
        QCOMPARE(caption, u"Stock Purchase"_s);
        QStringList plain;
        for (const QString& l : labels) {
            QVERIFY2(l.contains(u'&'), qPrintable(l));
            plain << QString(l).remove(u'&');
        }
        QCOMPARE(plain, (QStringList{u"Stock Ticker Purchased"_s, u"Company"_s, u"Number Shares Purchased"_s,
                                     u"Price per Share"_s, u"Trade Commission"_s, u"Purchase Date"_s,
                                     u"Comment"_s}));
        QCOMPARE(buddies,
                 (QStringList{u"1014"_s, u"531"_s, u"1015"_s, u"1016"_s, u"1017"_s, u"1018"_s, u"1013"_s}));
    }

    void cancelBooksNothing() {
        const QString path = f.MakePortfolio(u"Cancel"_s, 2000.0);
        CTavinelView* view = f.Open(path);
        WhenDialog([](QDialog* dlg) {
            Type(dlg, 1014, u"IBM"_s);
            Type(dlg, 1015, u"10"_s);
            Type(dlg, 1016, u"5"_s);
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
        QCOMPARE(view->GetListCtrl().GetItemCount(), 0);
        auto back = CPortfolioFixture::ReadBack(path);
        QCOMPARE(back->m_dCash, 2000.0);
        QVERIFY(back->m_history.IsEmpty());
    }
};

QTEST_MAIN(TestPortfolioPurchase)
#include "test_portfoliopurchase.moc"
