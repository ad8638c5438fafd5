// Sales, splits, other entries and the two properties dialogs of a portfolio
// window over a real file, each change read back from disk.

#include "portfoliofixture.h"

#include "datefield.h"
#include "figures.h"
#include "trades.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QStyle>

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
    QByteArray FileBytes() const {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Types text into field and presses OK: the dialog must stay open with that
    // field focused; then Cancel. Returns the one message shown.
    QString Refused(UINT command, int field, const QString& text,
                    const QList<std::pair<int, QString>>& first = {}) {
        bool open = false;
        QString focused;
        WhenDialog([&](QDialog* dlg) {
            for (const auto& [id, t] : first)
                Type(dlg, id, t);
            Type(dlg, field, text);
            Press(dlg, 1);
            open = dlg->isVisible();
            focused = dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString();
            Press(dlg, 2);
        });
        if (!f.Command(command))
            return u"(command not run)"_s;
        if (!open)
            return u"(dialog closed)"_s;
        if (focused != QString::number(field))
            return u"(focus on "_s + focused + u')';
        const QStringList texts = f.prompt->texts();
        return texts.size() == 1 ? texts.first() : texts.join(u'|');
    }
    static QStringList Labels(QDialog* dlg) {
        QStringList out;
        for (QLabel* l : dlg->findChildren<QLabel*>()) {
            if (l->isVisibleTo(dlg))
                out << QString(l->text()).remove(u'&');
        }
        return out;
    }

private slots:
    // Dates in the form of the United States: 3/2/2026 is 2 March.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void theLastTradeShowsUnderThePrice() {
        OpenWith({{u"IBM"_s, 100, 10}, {u"MSFT"_s, 5, 20}});
        // IBM's last quote as a refresh left it; MSFT has none.
        CTickerObj* ibm = nullptr;
        for (int row = 0; row < m_view->GetListCtrl().GetItemCount(); ++row) {
            auto* h = m_view->GetListCtrl().GetItemPtr<CTickerObj>(row);
            if (h->m_strTicker == u"IBM"_s) {
                ibm = h;
                Select(row);
            }
        }
        QVERIFY(ibm);
        ibm->m_dLastTrade = 12.5;
        ibm->m_dtLastTrade = COleDateTime(2027, 1, 4, 15, 59, 0);
        const QString when = ibm->m_dtLastTrade.Format();
        QString note, price;
        bool shown = false;
        WhenDialog([&](QDialog* dlg) {
            auto* label = dlg->findChild<QLabel*>(u"LastTrade"_s);
            shown = label && label->isVisible();
            note = label ? label->text() : QString();
            price = Field(dlg, 1016)->text();
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_SALE));
        QVERIFY(shown);
        QCOMPARE(note, u"Last trade 12.50 at "_s + when);
        // The price field keeps its default, the price paid.
        QCOMPARE(price, u"10"_s);

        // A purchase of a ticker the portfolio holds: its last trade as the ticker is typed; of another
        // ticker, none.
        QStringList notes;
        WhenDialog([&](QDialog* dlg) {
            auto* label = dlg->findChild<QLabel*>(u"LastTrade"_s);
            notes << (label->isVisible() ? label->text() : u"hidden"_s);
            Type(dlg, 1014, u"ibm"_s);
            notes << (label->isVisible() ? label->text() : u"hidden"_s);
            price = Field(dlg, 1016)->text();
            Type(dlg, 1014, u"MSFT"_s);
            notes << (label->isVisible() ? label->text() : u"hidden"_s);
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
        QCOMPARE(notes, (QStringList{u"hidden"_s, u"Last trade 12.50 at "_s + when, u"hidden"_s}));
        QCOMPARE(price, QString());
    }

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
        QCOMPARE(labels, (QStringList{u"Stock"_s, u"Company"_s, u"Number Shares Purchased"_s,
                                      u"Price per Share"_s, u"Quantity"_s, u"Trade Commission"_s,
                                      u"Purchase Date"_s, u"Sale Date"_s, u"Comment"_s}));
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
        QTest::addColumn<double>("held");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("more than held")
            << 100.0 << 1019 << u"101"_s << u"Unable to sell more share than you have."_s;
        QTest::newRow("a millionth more than held")
            << 0.5 << 1019 << u"0.500001"_s << u"Unable to sell more share than you have."_s;
        QTest::newRow("quantity out of range")
            << 100.0 << 1019 << u"-1"_s << u"Please enter a number between 0 and 9000000."_s;
        QTest::newRow("quantity finer than a millionth")
            << 100.0 << 1019 << u"1.0000001"_s
            << u"Please enter a number of shares with no more than 6 decimals."_s;
        QTest::newRow("price out of range")
            << 100.0 << 1016 << u"9000001"_s << u"Please enter a number between 0 and 9000000."_s;
        QTest::newRow("price with text after it")
            << 100.0 << 1016 << u"$12x"_s << u"Please enter a number."_s;
        QTest::newRow("commission not a number") << 100.0 << 1017 << u"x"_s << u"Please enter a number."_s;
        QTest::newRow("proceeds beyond 1e13")
            << 9000000.0 << 1016 << u"9,000,000"_s << u"The proceeds of this sale are too large to book."_s;
    }
    void saleChecks() {
        QFETCH(double, held);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        OpenWith({{u"IBM"_s, held, 10}});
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

    // The Sale Date typed (the locale's form or ISO) is the entry's and the figures' date; a
    // date before the holding's purchase is refused naming both dates, one after today asks.
    void saleDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("booked");
        QTest::newRow("the locale's form") << u"6/15/2026"_s << QDate(2026, 6, 15);
        QTest::newRow("ISO") << u"2026-06-15"_s << QDate(2026, 6, 15);
        QTest::newRow("ISO with a time") << u"2026-06-15 14:30"_s << QDate(2026, 6, 15);
    }
    void saleDate() {
        QFETCH(QString, typed);
        QFETCH(QDate, booked);
        OpenWith({{u"IBM"_s, 100, 10, COleDateTime(2026, 3, 2, 0, 0, 0)}});
        Select(0);
        QString shown;
        WhenDialog([&](QDialog* dlg) {
            shown = Field(dlg, 1025)->text();
            Type(dlg, 1016, u"12"_s);
            Type(dlg, 1019, u"40"_s);
            Type(dlg, 1017, u"0"_s);
            Type(dlg, 1025, typed);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_STOCK_SALE));
        // Now unless changed.
        COleDateTime now;
        QVERIFY(now.ParseDateTime(shown));
        QCOMPARE(now.ToQDate(), QDate::currentDate());
        QCOMPARE(f.prompt->texts(), QStringList());
        auto disk = Disk();
        const CTickerObj* e = disk->m_history.GetHead();
        QCOMPARE(e->m_dtSale.ToQDate(), booked);
        const std::vector<Trade> trades = TradesOf(*disk);
        QCOMPARE(trades.size(), size_t(1));
        QCOMPARE(trades[0].date, booked);
        // A June sale counts in June and not in July (the file holds no purchase: all of the
        // proceeds, 40 x 12, are realised).
        QCOMPARE(ComputePerformance(trades, {}, QDate(2026, 6, 1), QDate(2026, 6, 30)).total.realised, 480.0);
        QCOMPARE(ComputePerformance(trades, {}, QDate(2026, 7, 1), QDate(2026, 7, 31)).total.realised, 0.0);
    }

    void saleBeforeThePurchaseIsRefused() {
        OpenWith({{u"IBM"_s, 100, 10, COleDateTime(2026, 3, 2, 0, 0, 0)}});
        Select(0);
        QCOMPARE(Refused(ID_STOCK_SALE, 1025, u"3/1/2026"_s),
                 u"These shares of IBM were bought on 3/2/2026: none of them can be sold on 3/1/2026."_s);
        QVERIFY(Disk()->m_history.IsEmpty());
    }

    // A date after today asks first: No keeps the dialog open on the date, Yes books.
    void dateAfterTodayAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("entries");
        QTest::newRow("no") << IDNO << 0;
        QTest::newRow("yes") << IDYES << 1;
    }
    void dateAfterTodayAsks() {
        QFETCH(int, answer);
        QFETCH(int, entries);
        OpenWith({{u"IBM"_s, 100, 10}});
        Select(0);
        const QDate tomorrow = QDate::currentDate().addDays(1);
        f.prompt->PushAnswer(answer);
        bool open = false;
        QString focused;
        WhenDialog([&](QDialog* dlg) {
            Type(dlg, 1019, u"1"_s);
            Type(dlg, 1025, tomorrow.toString(Qt::ISODate));
            Press(dlg, 1);
            open = dlg->isVisible();
            focused = dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString();
            if (open)
                Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_SALE));
        QCOMPARE(f.prompt->texts(), QStringList{u"The date %1 is after today.\nBook it anyway?"_s.arg(
                                        tomorrow.toString(u"M/d/yyyy"_s))});
        QCOMPARE(open, answer == IDNO);
        if (open)
            QCOMPARE(focused, u"1025"_s);
        QCOMPARE(Disk()->m_history.GetCount(), entries);
    }

    // The date fields: a hint with the forms they read, a calendar that drops down with
    // Alt+Down and gives its day to the field, the time kept.
    void dateFieldCalendar() {
        OpenWith({{u"IBM"_s, 100, 10}});
        Select(0);
        QString hint, after;
        bool dropped = false;
        WhenDialog([&](QDialog* dlg) {
            QLineEdit* date = Field(dlg, 1025);
            hint = date->toolTip();
            date->setText(u"6/15/2026 2:30:00 PM"_s);
            date->setFocus();
            QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
            QWidget* popup = OpenDatePicker(date);
            dropped = popup && popup->isVisible();
            if (auto* calendar = popup ? popup->findChild<QCalendarWidget*>() : nullptr) {
                calendar->setSelectedDate(QDate(2026, 6, 10));
                emit calendar->activated(QDate(2026, 6, 10));
            }
            after = date->text();
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_SALE));
        QVERIFY2(hint.contains(u"-"_s) && hint.contains(QDate::currentDate().toString(Qt::ISODate)),
                 qPrintable(hint));
        QVERIFY(dropped);
        QCOMPARE(after, u"6/10/2026 2:30:00 PM"_s);
    }

    // Stock Properties shares the form but has no sale date.
    void propertiesHaveNoSaleDate() {
        OpenWith({{u"IBM"_s, 100, 10}});
        Select(0);
        bool hasSaleDate = true;
        WhenDialog([&](QDialog* dlg) {
            hasSaleDate = dlg->findChild<QWidget*>(u"1025"_s) != nullptr;
            Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_PROPERTIES));
        QVERIFY(!hasSaleDate);
    }

    // A holding whose count is a fraction is sold off by selling what the dialog
    // shows, once: no share dust is left behind to sell again.
    void saleOfTheShownCountSellsAll_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<QString>("quantity"); // empty: as shown
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<double>("sold");
        QTest::newRow("tenths summed, as shown") << 0.1 + 0.2 << QString() << u"0.3"_s << 0 << 0.1 + 0.2;
        QTest::newRow("tenths summed, typed") << 0.1 + 0.2 << u"0.3"_s << u"0.3"_s << 0 << 0.1 + 0.2;
        QTest::newRow("a third") << 10.0 / 3 << QString() << u"3.333333"_s << 0 << 10.0 / 3;
        QTest::newRow("part of a fraction") << 10.5 << u"0.25"_s << u"10.5"_s << 1 << 0.25;
    }
    void saleOfTheShownCountSellsAll() {
        QFETCH(double, held);
        QFETCH(QString, quantity);
        QFETCH(QString, shown);
        QFETCH(int, rowsLeft);
        QFETCH(double, sold);
        OpenWith({{u"VTI"_s, held, 10}});
        Select(0);
        QString shownQuantity;
        WhenDialog([&](QDialog* dlg) {
            shownQuantity = Field(dlg, 1019)->text();
            Type(dlg, 1016, u"$12"_s);
            if (!quantity.isEmpty())
                Type(dlg, 1019, quantity);
            Type(dlg, 1017, u"0"_s);
            Press(dlg, 1);
            if (dlg->isVisible()) // refused: the test fails below instead of waiting
                Press(dlg, 2);
        });
        QVERIFY(f.Command(ID_STOCK_SALE));
        QCOMPARE(shownQuantity, shown);
        QVERIFY(f.prompt->asked.isEmpty());
        auto disk = Disk();
        QCOMPARE(disk->m_holdings.GetCount(), rowsLeft);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), rowsLeft);
        QCOMPARE(disk->m_history.GetCount(), 1);
        QCOMPARE(disk->m_history.GetHead()->m_dShares, sold);
        QCOMPARE(disk->m_dCash, 1000.0 + 12 * sold);
        if (rowsLeft) {
            QCOMPARE(disk->m_holdings.GetHead()->m_dShares, held - sold);
            QCOMPARE(m_view->GetListCtrl().ItemText(0, 1), u"10.25"_s);
        }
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

    void splitTakesFractions() {
        OpenWith({{u"IBM"_s, 10, 9}});
        Select(0);
        QString proposed;
        WhenDialog([&](QDialog* dlg) {
            auto* combo = dlg->findChild<QComboBox*>(u"1044"_s);
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < 7; ++i) // "1 for 3"
                QTest::keyClick(combo, Qt::Key_Down);
            proposed = Field(dlg, 1021)->text();
            Type(dlg, 1022, u"$27"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_STOCK_SPLIT));
        QCOMPARE(proposed, u"3.333333"_s);
        auto disk = Disk();
        QCOMPARE(disk->m_holdings.GetHead()->m_dShares, 3.333333);
        QCOMPARE(disk->m_holdings.GetHead()->m_dPurchasePrice, 27.0);
        QCOMPARE(m_view->GetListCtrl().ItemText(0, 1), u"3.333333"_s);
    }

    void splitChecks_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no shares after") << 1021 << u"0"_s << u"Stock Quantity required."_s;
        QTest::newRow("negative shares after") << 1021 << u"-10"_s << u"Stock Quantity required."_s;
        QTest::newRow("shares after finer than a millionth")
            << 1021 << u"3.3333333"_s << u"Please enter a number of shares with no more than 6 decimals."_s;
        QTest::newRow("negative price after")
            << 1022 << u"-1"_s << u"Please enter a number between 0 and 9000000."_s;
        QTest::newRow("price after with text") << 1022 << u"25 dollars"_s << u"Please enter a number."_s;
        QTest::newRow("cost after beyond 1e13")
            << 1021 << u"900,000,000,000"_s << u"The cost after the split is too large to book."_s;
    }
    void splitChecks() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        OpenWith({{u"IBM"_s, 100, 50}});
        Select(0);
        const QByteArray before = FileBytes();
        QCOMPARE(Refused(ID_STOCK_SPLIT, field, text), message);
        QCOMPARE(FileBytes(), before);
    }

    void otherEntryAmounts_data() {
        QTest::addColumn<double>("cash");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message"); // empty: booked
        QTest::addColumn<double>("cashAfter");
        QTest::newRow("dollars and thousands") << 500.0 << u"$1,000"_s << QString() << 1500.0;
        QTest::newRow("minus dollars") << 500.0 << u"-$12.50"_s << QString() << 487.5;
        QTest::newRow("text after it") << 500.0 << u"12.50abc"_s << u"Please enter a number."_s << 500.0;
        QTest::newRow("amount beyond 1e13")
            << 500.0 << u"20,000,000,000,000"_s << u"The amount is too large to book."_s << 500.0;
        QTest::newRow("cash beyond 1e13")
            << 9e12 << u"2,000,000,000,000"_s << u"The cash would become too large to book."_s << 9e12;
    }
    void otherEntryAmounts() {
        QFETCH(double, cash);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(double, cashAfter);
        OpenWith({}, cash);
        const QByteArray before = FileBytes();
        if (message.isEmpty()) {
            WhenDialog([&](QDialog* dlg) {
                Type(dlg, 1012, amount);
                Press(dlg, 1);
                if (dlg->isVisible())
                    Press(dlg, 2);
            });
            QVERIFY(f.Command(ID_OTHER_ENTRY));
            QVERIFY(f.prompt->asked.isEmpty());
            QCOMPARE(Disk()->m_history.GetCount(), 1);
        } else {
            QCOMPARE(Refused(ID_OTHER_ENTRY, 1012, amount), message);
            QCOMPARE(FileBytes(), before);
        }
        QCOMPARE(Disk()->m_dCash, cashAfter);
    }

    // The ticker is optional (an interest payment has none); what is typed there must be one.
    void otherEntryTicker_data() {
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<QString>("message"); // empty: booked
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("a ticker") << u"BRK-B"_s << QString();
        QTest::newRow("a date")
            << u"2/1/2026 12:00:00 PM"_s
            << u"\"2/1/2026 12:00:00 PM\" is not a ticker: a ticker has up to 32 letters, "
               u"digits and . - ^ = / _ & : and no spaces."_s;
        QTest::newRow("too long") << QString(33, u'A')
                                  << u"\"%1\" is not a ticker: a ticker has up to 32 letters, digits and "
                                     u". - ^ = / _ & : and no spaces."_s.arg(QString(33, u'A'));
    }
    void otherEntryTicker() {
        QFETCH(QString, ticker);
        QFETCH(QString, message);
        OpenWith({}, 500.0);
        const QByteArray before = FileBytes();
        if (message.isEmpty()) {
            WhenDialog([&](QDialog* dlg) {
                Type(dlg, 1014, ticker);
                Type(dlg, 1012, u"10"_s);
                Press(dlg, 1);
                if (dlg->isVisible())
                    Press(dlg, 2);
            });
            QVERIFY(f.Command(ID_OTHER_ENTRY));
            QVERIFY(f.prompt->asked.isEmpty());
            QCOMPARE(Disk()->m_history.GetCount(), 1);
            QCOMPARE(Disk()->m_dCash, 510.0);
        } else {
            QCOMPARE(Refused(ID_OTHER_ENTRY, 1014, ticker), message);
            QCOMPARE(FileBytes(), before);
        }
    }

    void portfolioCash_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: set
        QTest::addColumn<double>("cashAfter");
        QTest::newRow("dollars and thousands") << u"$1,500.25"_s << QString() << 1500.25;
        QTest::newRow("not a number") << u"lots"_s << u"Please enter a number."_s << 100.0;
        QTest::newRow("beyond 1e13") << u"1e14"_s << u"The cash is too large to book."_s << 100.0;
    }
    void portfolioCash() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, cashAfter);
        OpenWith({}, 100.0);
        const QByteArray before = FileBytes();
        if (message.isEmpty()) {
            WhenDialog([&](QDialog* dlg) {
                Type(dlg, 1012, typed);
                Press(dlg, 1);
                if (dlg->isVisible())
                    Press(dlg, 2);
            });
            QVERIFY(f.Command(ID_PORTFOLIO_PROPERTIES));
            QVERIFY(f.prompt->asked.isEmpty());
        } else {
            QCOMPARE(Refused(ID_PORTFOLIO_PROPERTIES, 1012, typed), message);
            QCOMPARE(FileBytes(), before);
        }
        QCOMPARE(Disk()->m_dCash, cashAfter);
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

    void stockPropertiesChecks_data() {
        QTest::addColumn<QString>("shares"); // typed first into 1015
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no ticker") << u"100"_s << 1020 << QString() << u"Stock symbol required."_s;
        QTest::newRow("no shares") << u"100"_s << 1015 << u"0"_s << u"Stock Quantity required."_s;
        QTest::newRow("shares finer than a millionth")
            << u"100"_s << 1015 << u"0.1234567"_s
            << u"Please enter a number of shares with no more than 6 decimals."_s;
        QTest::newRow("price not a number") << u"100"_s << 1016 << u"$1O"_s << u"Please enter a number."_s;
        QTest::newRow("cost beyond 1e13")
            << u"9,000,000"_s << 1016 << u"9000000"_s << u"The cost of this holding is too large to book."_s;
    }
    void stockPropertiesChecks() {
        QFETCH(QString, shares);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        OpenWith({{u"IBM"_s, 100, 10}});
        Select(0);
        const QByteArray before = FileBytes();
        QCOMPARE(Refused(ID_STOCK_PROPERTIES, field, text, {{1015, shares}}), message);
        QCOMPARE(FileBytes(), before);
        QCOMPARE(m_view->GetListCtrl().ItemText(0, 0), u"IBM"_s);
    }

    void stockPropertiesTakeAFraction() {
        OpenWith({{u"VTI"_s, 100, 10}});
        Select(0);
        QString quantityAfter;
        WhenDialog([&](QDialog* dlg) {
            Type(dlg, 1015, u"12.5"_s);
            quantityAfter = Field(dlg, 1019)->text();
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_STOCK_PROPERTIES));
        QCOMPARE(quantityAfter, u"12.5"_s);
        QCOMPARE(Disk()->m_holdings.GetHead()->m_dShares, 12.5);
        QCOMPARE(m_view->GetListCtrl().ItemText(0, 1), u"12.5"_s);
    }

    // The dates with their times and a long company name show whole, measured
    // against each field's room for text.
    void datesAndCompaniesFit_data() {
        QTest::addColumn<UINT>("command");
        QTest::newRow("purchase") << UINT(ID_STOCK_PURCHASE);
        QTest::newRow("sale") << UINT(ID_STOCK_SALE);
        QTest::newRow("split") << UINT(ID_STOCK_SPLIT);
        QTest::newRow("properties") << UINT(ID_STOCK_PROPERTIES);
        QTest::newRow("other entry") << UINT(ID_OTHER_ENTRY);
    }
    void datesAndCompaniesFit() {
        QFETCH(UINT, command);
        const QString company = u"International Business Machines Corp."_s;
        OpenWith({{u"IBM"_s, 100, 10}});
        CTickerObj* h = m_view->GetUserObj()->m_holdings.GetHead();
        h->m_strCompany = company;
        h->m_dtPurchase = COleDateTime(2026, 12, 28, 22, 58, 58);
        Select(0);
        QStringList cut;
        int fields = 0;
        WhenDialog([&](QDialog* dlg) {
            if (!Field(dlg, 531)->isReadOnly())
                Type(dlg, 531, company);
            for (int id : {531, 1018, 1024, 1049}) {
                QLineEdit* edit = Field(dlg, id);
                if (!edit)
                    continue;
                ++fields;
                const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
                const int room = edit->width() - 2 * frame - 2 * 2;
                if (edit->fontMetrics().horizontalAdvance(edit->text()) > room)
                    cut << QString::number(id) + u' ' + edit->text();
            }
            Press(dlg, 2);
        });
        QVERIFY(f.Command(command));
        QVERIFY(fields >= 2);
        QCOMPARE(cut, QStringList());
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
