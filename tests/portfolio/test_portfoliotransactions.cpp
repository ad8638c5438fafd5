// Sales, splits, other entries and the two properties dialogs of a portfolio
// window over a real file, each change read back from disk.

#include "portfoliofixture.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

class TestPortfolioTransactions : public QObject {
    Q_OBJECT
    CPortfolioFixture f;
    QString m_path;
    CTavinelView* m_view = nullptr;

    void OpenWith(const QList<CPortfolioFixture::Holding>& holdings, double cash = 1000.0) {
        m_path = f.MakePortfolio(u"Book"_s, cash, holdings);
        m_view = f.Open(m_path);
        QVERIFY(m_view);
    }
    void Select(int row) { m_view->GetListCtrl().SelectOnly(row); }
    std::unique_ptr<CUserObj> Disk() { return CPortfolioFixture::ReadBack(m_path); }
    static QStringList Labels(QDialog* dlg) {
        QStringList out;
        for (QLabel* l : dlg->findChildren<QLabel*>())
            out << QString(l->text()).remove(u'&');
        return out;
    }

private slots:
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void sale_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<double>("sharesLeft");
        QTest::newRow("all") << u"100"_s << 0 << 0.0;
        QTest::newRow("part") << u"30"_s << 1 << 70.0;
        QTest::newRow("none: the commission only") << u"0"_s << 1 << 100.0;
    }
    void sale() {
        QFETCH(QString, quantity);
        QFETCH(int, rowsLeft);
        QFETCH(double, sharesLeft);
        OpenWith({{u"IBM"_s, 100, 10}});
        Select(0);
        QVERIFY(f.Enabled(ID_STOCK_SALE));
        QString caption;
        QStringList labels;
        bool tickerReadOnly = false;
        WhenDialog([&](QDialog* dlg) {
            caption = dlg->windowTitle();
            labels = Labels(dlg);
            tickerReadOnly = Field(dlg, 1020)->isReadOnly();
            Type(dlg, 1016, u"12"_s);
            Type(dlg, 1019, quantity);
            Type(dlg, 1017, u"9.99"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_STOCK_SALE));
        QCOMPARE(caption, u"Stock Sale"_s);
        QCOMPARE(labels,
                 (QStringList{u"Stock"_s, u"Company"_s, u"Number Shares Purchased"_s, u"Price per Share"_s,
                              u"Quantity"_s, u"Trade Commission"_s, u"Purchase Date"_s, u"Comment"_s}));
        QVERIFY(tickerReadOnly);
        const double q = quantity.toDouble();
        auto disk = Disk();
        QCOMPARE(disk->m_dCash, 1000.0 + 12 * q - 9.99);
        QCOMPARE(disk->m_holdings.GetCount(), rowsLeft);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), rowsLeft);
        if (rowsLeft) {
            QCOMPARE(disk->m_holdings.GetHead()->m_dShares, sharesLeft);
            QCOMPARE(disk->m_holdings.GetHead()->m_dPurchasePrice, 10.0);
            QCOMPARE(m_view->GetListCtrl().ItemText(0, 1), QString::number(sharesLeft));
            QCOMPARE(m_view->GetTickerList(), u"IBM"_s);
        } else {
            QCOMPARE(m_view->GetTickerList(), QString());
        }
        QCOMPARE(disk->m_history.GetCount(), 1);
        const CTickerObj* e = disk->m_history.GetHead();
        QCOMPARE(e->m_nType, int(CTickerObj::Sale));
        QCOMPARE(e->m_dShares, q);
        QCOMPARE(e->m_dProfit, 2 * q);
        QCOMPARE(e->m_dSaleCommission, 9.99);
    }

    void saleChecks_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("more than held") << 1019 << u"101"_s << u"Unable to sell more share than you have."_s;
        QTest::newRow("quantity out of range")
            << 1019 << u"-1"_s << u"Please enter a number between 0 and 9000000."_s;
        QTest::newRow("price out of range")
            << 1016 << u"9000001"_s << u"Please enter a number between 0 and 9000000."_s;
        QTest::newRow("commission not a number") << 1017 << u"x"_s << u"Please enter a number."_s;
    }
    void saleChecks() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        OpenWith({{u"IBM"_s, 100, 10}});
        Select(0);
        bool open = false;
        QString focused;
        WhenDialog([&](QDialog* dlg) {
            Type(dlg, field, text);
            Press(dlg, 1);
            open = dlg->isVisible();
            focused = dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString();
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_SALE));
        QVERIFY(open);
        QCOMPARE(f.prompt->texts(), QStringList{message});
        QCOMPARE(focused, QString::number(field));
        QCOMPARE(Disk()->m_dCash, 1000.0);
        QVERIFY(Disk()->m_history.IsEmpty());
    }

    void longTickerCannotBeSoldOrSplit_data() {
        QTest::addColumn<UINT>("command");
        QTest::newRow("sale") << ID_STOCK_SALE;
        QTest::newRow("split") << ID_STOCK_SPLIT;
    }
    void longTickerCannotBeSoldOrSplit() {
        QFETCH(UINT, command);
        OpenWith({{u"ABCDEFGHIJK"_s, 10, 1}});
        Select(0);
        QString shown;
        bool open = false;
        WhenDialog([&](QDialog* dlg) {
            shown = Field(dlg, 1020)->text();
            Press(dlg, 1);
            open = dlg->isVisible();
            Press(dlg, 2);
        });
        QVERIFY(f.Command(command));
        QCOMPARE(shown, u"ABCDEFGHIJK"_s);
        QVERIFY(open);
        QCOMPARE(f.prompt->texts(), QStringList{u"Please enter no more than 10 characters."_s});
    }

    void split_data() {
        QTest::addColumn<int>("ratio");
        QTest::addColumn<double>("shares");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("sharesAfter");
        QTest::addColumn<double>("priceAfter");
        QTest::addColumn<QString>("comment");
        QTest::newRow("2 for 1, the default")
            << -1 << 100.0 << 50.0 << 200.0 << 25.0 << u"2 for 1 Stock Split"_s;
        QTest::newRow("1 for 10") << 0 << 100.0 << 5.0 << 10.0 << 50.0 << u"1 for 10 Stock Split"_s;
        QTest::newRow("3 for 1") << 10 << 30.0 << 9.0 << 90.0 << 3.0 << u"3 for 1 Stock Split"_s;
    }
    void split() {
        QFETCH(int, ratio);
        QFETCH(double, shares);
        QFETCH(double, price);
        QFETCH(double, sharesAfter);
        QFETCH(double, priceAfter);
        QFETCH(QString, comment);
        OpenWith({{u"IBM"_s, shares, price}});
        Select(0);
        QStringList items;
        int initial = -1;
        WhenDialog([&](QDialog* dlg) {
            auto* combo = dlg->findChild<QComboBox*>(u"1044"_s);
            initial = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            if (ratio >= 0) {
                // Chosen with the keyboard: Home, then Down to the ratio.
                QTest::keyClick(combo, Qt::Key_Home);
                for (int i = 0; i < ratio; ++i)
                    QTest::keyClick(combo, Qt::Key_Down);
            }
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_STOCK_SPLIT));
        QCOMPARE(initial, 9);
        QCOMPARE(items.size(), 18);
        QCOMPARE(items.first(), u"1 for 10"_s);
        QCOMPARE(items.last(), u"10 for 1"_s);
        auto disk = Disk();
        const CTickerObj* h = disk->m_holdings.GetHead();
        QCOMPARE(h->m_dShares, sharesAfter);
        QCOMPARE(h->m_dPurchasePrice, priceAfter);
        QCOMPARE(disk->m_dCash, 1000.0);
        QCOMPARE(disk->m_history.GetCount(), 1);
        const CTickerObj* e = disk->m_history.GetHead();
        QCOMPARE(e->m_nType, int(CTickerObj::Split));
        QCOMPARE(e->m_dShares, sharesAfter);
        QVERIFY(qAbs(e->m_dProfit) < 1e-9);
        QCOMPARE(e->m_strComment, comment);
        // The date of the split is kept in the entry.
        QVERIFY(e->m_dtSale.m_dt > 40000);
        QCOMPARE(m_view->GetListCtrl().ItemText(0, 1), QString::number(sharesAfter));
    }

    void dividendRaisesTheCash() {
        OpenWith({{u"IBM"_s, 1, 1}}, 500.0);
        QString typed;
        int initialType = -1;
        WhenDialog([&](QDialog* dlg) {
            auto* type = dlg->findChild<QComboBox*>(u"1023"_s);
            initialType = type->currentIndex();
            type->setCurrentIndex(CTickerObj::Dividend);
            Type(dlg, 1014, u"ibm"_s);
            typed = Field(dlg, 1014)->text();
            Type(dlg, 1012, u"12.5"_s);
            TextField(dlg, 1013)->setPlainText(u"quarterly"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_OTHER_ENTRY));
        QCOMPARE(initialType, 3);
        QCOMPARE(typed, u"IBM"_s);
        auto disk = Disk();
        QCOMPARE(disk->m_dCash, 512.5);
        QCOMPARE(disk->m_holdings.GetCount(), 1);
        QCOMPARE(disk->m_history.GetCount(), 1);
        const CTickerObj* e = disk->m_history.GetHead();
        QCOMPARE(e->m_nType, int(CTickerObj::Dividend));
        QCOMPARE(e->m_strTicker, u"IBM"_s);
        QCOMPARE(e->m_dProfit, 12.5);
        QCOMPARE(e->m_strComment, u"quarterly"_s);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 1);
    }

    void portfolioPropertiesSetTheCash() {
        OpenWith({}, 100.0);
        QString name;
        bool nameReadOnly = false;
        WhenDialog([&](QDialog* dlg) {
            name = Field(dlg, 1010)->text();
            nameReadOnly = Field(dlg, 1010)->isReadOnly();
            Type(dlg, 1012, u"-25.75"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_PORTFOLIO_PROPERTIES));
        QCOMPARE(name, u"Book"_s);
        QVERIFY(nameReadOnly);
        auto disk = Disk();
        QCOMPARE(disk->m_dCash, -25.75);
        QCOMPARE(disk->m_strName, u"Book"_s);
    }

    void stockPropertiesWriteBack() {
        OpenWith({{u"IBM"_s, 100, 10}, {u"MSFT"_s, 1, 1}});
        Select(0);
        QString quantityAfter;
        WhenDialog([&](QDialog* dlg) {
            Type(dlg, 1020, u"ibmx"_s);
            Type(dlg, 531, u"Intl Bus"_s);
            Type(dlg, 1015, u"120"_s);
            quantityAfter = Field(dlg, 1019)->text();
            Type(dlg, 1016, u"11"_s);
            Type(dlg, 1017, u"2"_s);
            Type(dlg, 1013, u"moved"_s);
            Press(dlg, 1);
        });
        // A double click on a row opens the same dialog.
        CListCtrl& list = m_view->GetListCtrl();
        QRect rect;
        QVERIFY(list.GetItemRect(0, &rect, LVIR_LABEL));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(quantityAfter, u"120"_s);
        auto disk = Disk();
        const CTickerObj* h = disk->m_holdings.GetHead();
        QCOMPARE(h->m_strTicker, u"IBMX"_s);
        QCOMPARE(h->m_strCompany, u"Intl Bus"_s);
        QCOMPARE(h->m_dShares, 120.0);
        QCOMPARE(h->m_dPurchasePrice, 11.0);
        QCOMPARE(h->m_dCommission, 2.0);
        QCOMPARE(h->m_strComment, u"moved"_s);
        QVERIFY(disk->m_history.IsEmpty());
        QCOMPARE(list.ItemText(0, 0), u"IBMX"_s);
        QCOMPARE(list.ItemText(0, 3), u"$ 1320.00"_s);
        QCOMPARE(m_view->GetTickerList(), u"IBMX,MSFT"_s);
    }

    void rowCommandsNeedASelectedRow() {
        OpenWith({{u"IBM"_s, 1, 1}});
        m_view->GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
        for (UINT id : {ID_STOCK_SALE, ID_STOCK_SPLIT, ID_STOCK_PROPERTIES})
            QVERIFY(!f.Enabled(id));
        for (UINT id : {ID_STOCK_PURCHASE, ID_OTHER_ENTRY, ID_PORTFOLIO_PROPERTIES, ID_HISTORY})
            QVERIFY(f.Enabled(id));
        Select(0);
        for (UINT id : {ID_STOCK_SALE, ID_STOCK_SPLIT, ID_STOCK_PROPERTIES})
            QVERIFY(f.Enabled(id));
    }
};

QTEST_MAIN(TestPortfolioTransactions)
#include "test_portfoliotransactions.moc"
