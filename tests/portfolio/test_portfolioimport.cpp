// File > Import Transactions... in a portfolio window: the settings and columns
// the dialog detects, its preview of every row, a mapping changed by the user,
// the consolidation question asked once, the summary, and nothing changed when
// the user cancels or the save fails.

#include "filesizelimit.h"
#include "portfoliofixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QSysInfo>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString BoxText(QDialog* dlg, const QString& name) {
    auto* box = dlg->findChild<QComboBox*>(name);
    return box ? box->currentText() : u"<no box %1>"_s.arg(name);
}

// Line and what it will book, for each row of the preview.
QStringList PreviewRows(QDialog* dlg) {
    QStringList out;
    auto* tree = dlg->findChild<QTreeWidget*>(u"preview"_s);
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0) + u": "_s + tree->topLevelItem(i)->text(1);
    return out;
}

void Click(QDialog* dlg, const QString& name) {
    auto* button = dlg->findChild<QPushButton*>(name);
    if (!button)
        qFatal("no button %s", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestPortfolioImport : public QObject {
    Q_OBJECT
    CPortfolioFixture f;
    QString m_path;
    CTavinelView* m_view = nullptr;

    void OpenWith(double cash = 1000.0) {
        m_path = f.MakePortfolio(u"Book"_s, cash, {{u"IBM"_s, 10, 100}});
        m_view = f.Open(m_path);
        QVERIFY(m_view);
    }
    QString WriteCsv(const QByteArray& bytes) {
        const QString path = f.dir->filePath(u"trades.csv"_s);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            qFatal("cannot write the CSV file");
        return path;
    }

private slots:
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void detected_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("reading"); // encoding, separator, decimal, dates
        QTest::addColumn<QStringList>("columns"); // Date, Type, Symbol, Quantity, Price, Commission, Amount
        QTest::addColumn<QStringList>("preview");
        QTest::newRow("UTF-8, comma, ISO")
            << "Trade Date,Action,Symbol,Quantity,Price,Commission,Amount\n"
               "2024-01-15,Bought,IBM,10,120.50,4.95,\n"
               "2024-02-01,Sold,IBM,25,130.00,4.95,\n"_ba
            << QStringList{u"UTF-8"_s, u"Comma"_s, u"Point (1,234.56)"_s, u"ISO (YYYY-MM-DD)"_s}
            << QStringList{u"Trade Date"_s, u"Action"_s,     u"Symbol"_s, u"Quantity"_s,
                           u"Price"_s,      u"Commission"_s, u"Amount"_s}
            << QStringList{u"2: Purchase of 10 IBM at 120.50"_s,
                           u"3: Left out: only 20 shares of IBM held, 25 to sell"_s};
        QTest::newRow("Windows-1252, semicolon, European")
            << "Datum;Type;Ticker;Name;Shares;Price;Fee\n"
               "20.01.2024;Buy;GLE;Soci\xe9t\xe9;5,5;30,00;0\n"_ba
            << QStringList{u"Windows-1252"_s, u"Semicolon"_s, u"Comma (1.234,56)"_s,
                           u"European (DD.MM.YYYY)"_s}
            << QStringList{u"Datum"_s, u"Type"_s, u"Ticker"_s, u"Shares"_s, u"Price"_s, u"Fee"_s, u"(none)"_s}
            << QStringList{u"2: Purchase of 5.5 GLE at 30.00"_s};
        QTest::newRow("US dates, tab")
            << "Date\tTransaction Type\tSymbol\tQty\tUnit Price\n"
               "1/20/2024\tDividend\tIBM\t\t\n"_ba
            << QStringList{u"UTF-8"_s, u"Tab"_s, u"Point (1,234.56)"_s, u"US (MM/DD/YYYY)"_s}
            << QStringList{u"Date"_s,       u"Transaction Type"_s, u"Symbol"_s, u"Qty"_s,
                           u"Unit Price"_s, u"(none)"_s,           u"(none)"_s}
            << QStringList{u"2: Left out: no amount"_s};
        QTest::newRow("a preamble, a commission and a fee column summed")
            << "Brokerage Account 1234\nTransactions 2024\n\n"
               "Date,Action,Symbol,Quantity,Price,Commission ($),Fees ($),Amount ($)\n"
               "2024-01-15,Buy,IBM,10,120.50,4.95,0.05,-1210.00\n"_ba
            << QStringList{u"UTF-8"_s, u"Comma"_s, u"Point (1,234.56)"_s, u"ISO (YYYY-MM-DD)"_s}
            << QStringList{u"Date"_s,  u"Action"_s,         u"Symbol"_s,    u"Quantity"_s,
                           u"Price"_s, u"Commission ($)"_s, u"Amount ($)"_s}
            << QStringList{u"5: Purchase of 10 IBM at 120.50"_s};
    }
    void detected() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, reading);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, preview);
        OpenWith();
        const QByteArray before = Contents(m_path);
        f.prompt->PushFileName(WriteCsv(csv));
        QStringList gotReading;
        QStringList gotColumns;
        QStringList gotPreview;
        QString caption;
        WhenDialog([&](QDialog* dlg) {
            caption = dlg->windowTitle();
            for (const QString& name : {u"encoding"_s, u"separator"_s, u"decimal"_s, u"dateForm"_s})
                gotReading << BoxText(dlg, name);
            for (const QString& role :
                 {u"Date"_s, u"Type"_s, u"Symbol"_s, u"Quantity"_s, u"Price"_s, u"Commission"_s, u"Amount"_s})
                gotColumns << BoxText(dlg, u"column"_s + role);
            gotPreview = PreviewRows(dlg);
            Click(dlg, u"cancel"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QCOMPARE(caption, u"Import Transactions"_s);
        QCOMPARE(gotReading, reading);
        QCOMPARE(gotColumns, columns);
        QCOMPARE(gotPreview, preview);
        QCOMPARE(f.prompt->fileRequests.size(), 1);
        QCOMPARE(f.prompt->fileRequests[0].filter, u"CSV Files (*.csv);;Text Files (*.txt);;All Files (*)"_s);
        QCOMPARE(Contents(m_path), before);
        QVERIFY(f.prompt->asked.isEmpty());
    }

    void headerLineAndSummedColumns() {
        OpenWith();
        f.prompt->PushFileName(WriteCsv("Brokerage Account 1234\n\n"
                                        "Date,Action,Symbol,Quantity,Price,Commission ($),Fees ($)\n"
                                        "2024-01-15,Buy,IBM,10,120.50,4.95,0.05\n"));
        QString header;
        QString more;
        QStringList previews;
        WhenDialog([&](QDialog* dlg) {
            header = dlg->findChild<QLabel*>(u"headerLine"_s)->text();
            auto* button = dlg->findChild<QToolButton*>(u"moreCommission"_s);
            more = button->text();
            previews << PreviewRows(dlg);
            // Fees taken out of the commission: the amount 4.95 alone.
            for (QAction* a : button->menu()->actions()) {
                if (a->text() == u"Fees ($)"_s)
                    a->setChecked(false);
            }
            previews << PreviewRows(dlg) << BoxText(dlg, u"columnCommission"_s);
            Click(dlg, u"import"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QCOMPARE(header, u"(header on line 3)"_s);
        QCOMPARE(more, u"+1"_s);
        QCOMPARE(previews, (QStringList{u"4: Purchase of 10 IBM at 120.50"_s,
                                        u"4: Purchase of 10 IBM at 120.50"_s, u"Commission ($)"_s}));
        QCOMPARE(CPortfolioFixture::ReadBack(m_path)->m_history.GetTail()->m_dCommission, 4.95);
    }

    void datesThatReadTwoWaysAreAsked_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("european");
        QTest::newRow("a British desktop") << u"en_GB"_s << true;
        QTest::newRow("an American desktop") << u"en_US"_s << false;
    }
    void datesThatReadTwoWaysAreAsked() {
        QFETCH(QString, locale);
        QFETCH(bool, european);
        QLocale::setDefault(QLocale(locale));
        OpenWith();
        f.prompt->PushFileName(
            WriteCsv("Date,Symbol,Quantity,Price\n01/03/2024,MSFT,1,10\n02/04/2024,MSFT,1,10\n"));
        f.prompt->PushAnswer(IDNO); // two MSFT purchases: kept apart
        bool asked = false;
        QStringList choices;
        bool europeanChecked = false;
        QString formAfterUs;
        WhenDialog([&](QDialog* dlg) {
            asked = dlg->findChild<QGroupBox*>(u"dateQuestion"_s)->isVisibleTo(dlg);
            auto* eu = dlg->findChild<QRadioButton*>(u"dateEuropean"_s);
            auto* us = dlg->findChild<QRadioButton*>(u"dateUs"_s);
            choices << eu->text() << us->text();
            europeanChecked = eu->isChecked();
            us->click();
            formAfterUs = BoxText(dlg, u"dateForm"_s);
            Click(dlg, u"import"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QLocale::setDefault(QLocale::c());
        QVERIFY(asked);
        QCOMPARE(choices, (QStringList{u"Day fir&st: 1 March 2024, 2 April 2024"_s,
                                       u"M&onth first: 3 January 2024, 4 February 2024"_s}));
        QCOMPARE(europeanChecked, european);
        QCOMPARE(formAfterUs, u"US (MM/DD/YYYY)"_s);
        const auto disk = CPortfolioFixture::ReadBack(m_path);
        QCOMPARE(disk->m_holdings.GetCount(), 3);
        QCOMPARE(disk->m_holdings.GetAt(1)->m_dtPurchase, COleDateTime(2024, 1, 3, 0, 0, 0));
        QCOMPARE(disk->m_holdings.GetAt(2)->m_dtPurchase, COleDateTime(2024, 2, 4, 0, 0, 0));
    }

    void rowsAlreadyBookedAreTickedToBookAgain() {
        OpenWith();
        const QByteArray csv =
            "Date,Type,Symbol,Quantity,Price\n2024-01-02,Buy,MSFT,1,2\n2024-01-03,Buy,AAPL,1,3\n";
        f.prompt->PushFileName(WriteCsv(csv));
        WhenDialog([](QDialog* dlg) { Click(dlg, u"import"_s); });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        f.prompt->PushFileName(WriteCsv(csv));
        f.prompt->PushAnswer(IDNO); // MSFT is held now: kept apart
        QStringList previews;
        WhenDialog([&](QDialog* dlg) {
            previews << PreviewRows(dlg) << dlg->findChild<QLabel*>(u"count"_s)->text();
            auto* tree = dlg->findChild<QTreeWidget*>(u"preview"_s);
            tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
            QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(0)->text(1),
                                      u"Booked again: Purchase of 1 MSFT at 2.00"_s, 30000);
            previews << PreviewRows(dlg);
            Click(dlg, u"import"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QCOMPARE(previews, (QStringList{u"2: Left out, already booked: Purchase of 1 MSFT at 2.00"_s,
                                        u"3: Left out, already booked: Purchase of 1 AAPL at 3.00"_s,
                                        u"0 of 2 rows will be booked, 0 left out, 2 already booked."_s,
                                        u"2: Booked again: Purchase of 1 MSFT at 2.00"_s,
                                        u"3: Left out, already booked: Purchase of 1 AAPL at 3.00"_s}));
        QCOMPARE(f.prompt->texts().last(),
                 u"Booked 1 of 2 rows:\n  1 purchase\nLeft out 1 row already booked."_s);
        QCOMPARE(CPortfolioFixture::ReadBack(m_path)->m_holdings.GetCount(), 4);
    }

    void typeValuesAndSavedMappings() {
        OpenWith();
        const QByteArray csv = "Datum;Typ;Ticker;St\xc3\xbc"
                               "ck;Betrag in EUR\n01.02.2024;Sparplan;SAP;2;200,00\n";
        QStringList seen;
        for (int round = 0; round < 3; ++round) {
            f.prompt->PushFileName(WriteCsv(csv));
            WhenDialog([&](QDialog* dlg) {
                auto* types = dlg->findChild<QTreeWidget*>(u"types"_s);
                auto* box = qobject_cast<QComboBox*>(types->itemWidget(types->topLevelItem(0), 1));
                seen << types->topLevelItem(0)->text(0) + u": "_s + box->currentText()
                     << BoxText(dlg, u"columnAmount"_s) << PreviewRows(dlg)
                     << (dlg->findChild<QPushButton*>(u"forgetProfile"_s)->isVisibleTo(dlg) ? u"saved"_s
                                                                                            : u"guessed"_s);
                if (round == 0) {
                    // The user's mapping: Sparplan rows are purchases, the amount is in "Betrag in EUR".
                    box->setCurrentText(u"Purchase"_s);
                    dlg->findChild<QComboBox*>(u"columnAmount"_s)->setCurrentText(u"Betrag in EUR"_s);
                    seen << PreviewRows(dlg);
                    Click(dlg, u"import"_s);
                } else if (round == 1) {
                    Click(dlg, u"forgetProfile"_s);
                    seen << BoxText(dlg, u"columnAmount"_s);
                    Click(dlg, u"cancel"_s);
                } else {
                    Click(dlg, u"cancel"_s);
                }
            });
            QVERIFY(f.Command(ID_IMPORT_CSV));
        }
        QCOMPARE(seen,
                 (QStringList{// Guessed: "Betrag in EUR" holds the word for amount.
                              u"Sparplan: (not booked)"_s, u"Betrag in EUR"_s,
                              u"2: Left out: the type \"Sparplan\" is not one to book"_s, u"guessed"_s,
                              u"2: Purchase of 2 SAP at 100.00"_s,
                              // The same header again: the saved mapping, which can be forgotten.
                              u"Sparplan: Purchase"_s, u"Betrag in EUR"_s,
                              u"2: Left out, already booked: Purchase of 2 SAP at 100.00"_s, u"saved"_s,
                              u"Betrag in EUR"_s, u"Sparplan: (not booked)"_s, u"Betrag in EUR"_s,
                              u"2: Left out: the type \"Sparplan\" is not one to book"_s, u"guessed"_s}));
    }

    void changedSettingsAndMapping() {
        OpenWith();
        // Read with the guessed decimal point "2,5" is no number; a decimal comma reads it.
        f.prompt->PushFileName(WriteCsv("Symbol;Qty;Cost;Fee\nMSFT;2,5;10;1\n"));
        QStringList previews;
        WhenDialog([&](QDialog* dlg) {
            previews << PreviewRows(dlg);
            dlg->findChild<QComboBox*>(u"decimal"_s)->setCurrentIndex(0);
            previews << PreviewRows(dlg);
            dlg->findChild<QComboBox*>(u"decimal"_s)->setCurrentIndex(1);
            previews << PreviewRows(dlg);
            // Cost was taken for no column: mapped to Price by the user; the fee left out.
            dlg->findChild<QComboBox*>(u"columnPrice"_s)->setCurrentText(u"Cost"_s);
            dlg->findChild<QComboBox*>(u"columnCommission"_s)->setCurrentText(u"(none)"_s);
            previews << PreviewRows(dlg);
            previews << dlg->findChild<QLabel*>(u"count"_s)->text();
            Click(dlg, u"import"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QCOMPARE(previews, (QStringList{u"2: Left out: no price"_s,
                                        u"2: Left out: the quantity \"2,5\" is not a number"_s,
                                        u"2: Left out: no price"_s, u"2: Purchase of 2.5 MSFT at 10.00"_s,
                                        u"1 of 1 rows will be booked, 0 left out."_s}));
        QCOMPARE(f.prompt->texts(), QStringList{u"Booked 1 of 1 rows:\n  1 purchase"_s});
        QCOMPARE(f.prompt->asked[0].type, MB_OK | MB_ICONINFORMATION);
        const auto disk = CPortfolioFixture::ReadBack(m_path);
        QCOMPARE(disk->m_dCash, 975.0);
        QCOMPARE(disk->m_holdings.GetCount(), 2);
        QCOMPARE(disk->m_holdings.GetAt(1)->m_dShares, 2.5);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 2);
        QCOMPARE(m_view->GetTickerList(), u"IBM,MSFT"_s);
    }

    void consolidationAskedOnce_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("holdings");
        QTest::newRow("yes") << IDYES << QStringList{u"IBM 40 x 115"_s};
        QTest::newRow("no") << IDNO << QStringList{u"IBM 10 x 100"_s, u"IBM 10 x 120"_s, u"IBM 20 x 120"_s};
    }
    void consolidationAskedOnce() {
        QFETCH(int, answer);
        QFETCH(QStringList, holdings);
        OpenWith(10000.0);
        f.prompt->PushFileName(WriteCsv("Symbol,Quantity,Price\nIBM,10,120\nIBM,20,120\n"));
        f.prompt->PushAnswer(answer);
        WhenDialog([](QDialog* dlg) { Click(dlg, u"import"_s); });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QCOMPARE(f.prompt->asked.size(), 2);
        QCOMPARE(f.prompt->asked[0].text, u"This file buys stocks the portfolio already includes\n"
                                          "entries for. Would you like to consolidate the\n"
                                          "entries with the same stock symbol into one?"_s);
        QCOMPARE(f.prompt->asked[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        QCOMPARE(f.prompt->asked[1].text, u"Booked 2 of 2 rows:\n  2 purchases"_s);
        const auto disk = CPortfolioFixture::ReadBack(m_path);
        QStringList got;
        for (const auto& h : disk->m_holdings)
            got << u"%1 %2 x %3"_s.arg(h->m_strTicker).arg(h->m_dShares).arg(h->m_dPurchasePrice);
        QCOMPARE(got, holdings);
        QCOMPARE(disk->m_dCash, 6400.0);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), int(holdings.size()));
        // The window wrote the file itself: its next save asks nothing.
        QVERIFY(m_view->GetDocument()->SaveToFile());
        QCOMPARE(f.prompt->asked.size(), 2);
    }

    void cancelOfTheQuestionKeepsTheDialog() {
        OpenWith();
        const QByteArray before = Contents(m_path);
        f.prompt->PushFileName(WriteCsv("Symbol,Quantity,Price\nIBM,1,1\n"));
        f.prompt->PushAnswer(IDCANCEL);
        bool stillOpen = false;
        WhenDialog([&](QDialog* dlg) {
            Click(dlg, u"import"_s);
            stillOpen = dlg->isVisible();
            Click(dlg, u"cancel"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QVERIFY(stillOpen);
        QCOMPARE(f.prompt->asked.size(), 1);
        QCOMPARE(Contents(m_path), before);
    }

    void nothingToBookDisablesImport() {
        OpenWith();
        f.prompt->PushFileName(WriteCsv("Symbol,Quantity,Price\n,1,1\n"));
        bool enabled = true;
        WhenDialog([&](QDialog* dlg) {
            enabled = dlg->findChild<QPushButton*>(u"import"_s)->isEnabled();
            Click(dlg, u"cancel"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QVERIFY(!enabled);
    }

    void failedSaveKeepsEverything() {
        OpenWith();
        const QByteArray before = Contents(m_path);
        f.prompt->PushFileName(WriteCsv("Symbol,Quantity,Price\nMSFT,1,1\nAAPL,2,2\n"));
        bool stillOpen = false;
        WhenDialog([&](QDialog* dlg) {
            {
                CFileSizeLimit full(rlim_t(before.size()));
                Click(dlg, u"import"_s);
            }
            stillOpen = dlg->isVisible();
            Click(dlg, u"cancel"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QVERIFY(stillOpen);
        QCOMPARE(f.prompt->texts(), QStringList{u"Nothing was imported: the portfolio could not be saved.\n"
                                                "Destination disk drive is full."_s});
        QCOMPARE(f.prompt->asked[0].type, MB_OK | MB_ICONSTOP);
        QCOMPARE(Contents(m_path), before);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 1);
        QCOMPARE(m_view->GetUserObj()->m_dCash, 1000.0);
        QVERIFY(!f.Enabled(ID_EDIT_UNDO));
    }

    void importOverAFileAnotherProgramChanged_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("holdings");
        QTest::addColumn<double>("cash");
        // Reloaded first, the rows are booked into the other program's version.
        QTest::newRow("reload it") << IDYES << QStringList{u"AAPL"_s, u"MSFT"_s} << 698.0;
        QTest::newRow("keep this window's version") << IDNO << QStringList{u"IBM"_s, u"MSFT"_s} << 998.0;
    }
    void importOverAFileAnotherProgramChanged() {
        QFETCH(int, answer);
        QFETCH(QStringList, holdings);
        QFETCH(double, cash);
        OpenWith();
        f.MakePortfolio(u"Book"_s, 700.0, {{u"AAPL"_s, 1, 2}});
        f.prompt->PushFileName(WriteCsv("Symbol,Quantity,Price\nMSFT,1,2\n"));
        f.prompt->PushAnswer(answer);
        WhenDialog([](QDialog* dlg) { Click(dlg, u"import"_s); });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QCOMPARE(f.prompt->texts(), (QStringList{CDocument::ChangedOnDiskQuestion(m_path),
                                                 u"Booked 1 of 1 rows:\n  1 purchase"_s}));
        const auto tickers = [](const CUserObj& u) {
            QStringList out;
            for (const auto& h : u.m_holdings)
                out << h->m_strTicker;
            return out;
        };
        auto disk = CPortfolioFixture::ReadBack(m_path);
        QCOMPARE(tickers(*disk), holdings);
        QCOMPARE(disk->m_dCash, cash);
        QCOMPARE(tickers(*m_view->GetUserObj()), holdings);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 2);
        // The import noted the file it wrote: the next purchase asks nothing.
        WhenDialog([](QDialog* dlg) {
            Type(dlg, 1014, u"T"_s);
            Type(dlg, 1015, u"1"_s);
            Type(dlg, 1016, u"1"_s);
            Type(dlg, 1017, u"0"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_STOCK_PURCHASE));
        QCOMPARE(f.prompt->texts().size(), 2);
        disk = CPortfolioFixture::ReadBack(m_path);
        QCOMPARE(tickers(*disk), holdings + QStringList{u"T"_s});
        // Undone, the import gives back the version it was booked into.
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QCOMPARE(tickers(*CPortfolioFixture::ReadBack(m_path)), holdings.mid(0, 1));
    }

    void importIntoAReadOnlyWindowWritesNothing() {
        m_path = f.MakePortfolio(u"Book"_s, 1000.0, {{u"IBM"_s, 10, 100}});
        CLockHolder holder;
        QVERIFY(holder.Hold(CFileLock::LockFileName(m_path)));
        f.prompt->PushAnswer(IDYES); // open it read-only
        m_view = f.Open(m_path);
        QVERIFY(m_view);
        const QByteArray before = Contents(m_path);
        f.prompt->PushFileName(WriteCsv("Symbol,Quantity,Price\nMSFT,1,2\n"));
        bool stillOpen = false;
        WhenDialog([&](QDialog* dlg) {
            Click(dlg, u"import"_s);
            stillOpen = dlg->isVisible();
            Click(dlg, u"cancel"_s);
        });
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QVERIFY(stillOpen);
        QCOMPARE(f.prompt->texts().mid(1),
                 QStringList{u"Nothing was imported: the portfolio could not be saved.\n"
                             "%1 is in use by sleep (process %2 on %3), so this window cannot save it."_s.arg(
                                 m_path, QString::number(holder.Pid()), QSysInfo::machineHostName())});
        QCOMPARE(Contents(m_path), before);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 1);
        QCOMPARE(m_view->GetUserObj()->m_dCash, 1000.0);
        QVERIFY(!f.Enabled(ID_EDIT_UNDO));
        holder.LetGo();
    }

    void unreadableFile() {
        OpenWith();
        f.prompt->PushFileName(f.dir->filePath(u"missing.csv"_s));
        QVERIFY(f.Command(ID_IMPORT_CSV));
        QCOMPARE(f.prompt->asked.size(), 1);
        QVERIFY2(
            f.prompt->asked[0].text.startsWith(f.dir->filePath(u"missing.csv"_s) + u" could not be read: "_s),
            qPrintable(f.prompt->asked[0].text));
    }
};

QTEST_MAIN(TestPortfolioImport)
#include "test_portfolioimport.moc"
