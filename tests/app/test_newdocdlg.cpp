// The New Portfolio and New Stock Watch dialogs: their fields, "Name required."
// with the focus back on the name, and the cash range.

#include "newdocdlg.h"
#include "scriptedprompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestNewDocDlg : public QObject {
    Q_OBJECT

private slots:
    void fieldsAtStart();
    void refusals_data();
    void refusals();
    void okTakesTheFields();
};

void TestNewDocDlg::fieldsAtStart() {
    CScriptedPrompt prompt;
    CNewDocDlg portfolio(CNewDocDlg::Kind::Portfolio, &prompt);
    portfolio.show();
    QCOMPARE(portfolio.windowTitle(), QStringLiteral("New Portfolio"));
    QCOMPARE(portfolio.NameEdit()->text(), QStringLiteral("Enter Portfolio Name"));
    QCOMPARE(portfolio.CashEdit()->text(), QStringLiteral("2000.99"));

    CNewDocDlg watch(CNewDocDlg::Kind::StockWatch, &prompt);
    watch.show();
    QCOMPARE(watch.windowTitle(), QStringLiteral("New Stock Watch"));
    QCOMPARE(watch.NameEdit()->text(), QStringLiteral("Enter Stockwatch Name"));
    QVERIFY(!watch.CashEdit());
}

void TestNewDocDlg::refusals_data() {
    QTest::addColumn<bool>("portfolio");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("focusOnName");
    QTest::newRow("portfolio without a name")
        << true << u""_s << u"10"_s << u"Name required."_s << MB_ICONINFORMATION << true;
    QTest::newRow("stock watch without a name")
        << false << u""_s << u""_s << u"Name required."_s << MB_ICONINFORMATION << true;
    QTest::newRow("cash not a number")
        << true << u"X"_s << u"abc"_s << u"Please enter a number."_s << MB_ICONEXCLAMATION << false;
    QTest::newRow("cash over the limit")
        << true << u"X"_s << u"50000000.01"_s << u"Please enter a number between 0 and 50000000."_s
        << MB_ICONEXCLAMATION << false;
    QTest::newRow("negative cash") << true << u"X"_s << u"-1"_s
                                   << u"Please enter a number between 0 and 50000000."_s << MB_ICONEXCLAMATION
                                   << false;
}

void TestNewDocDlg::refusals() {
    QFETCH(bool, portfolio);
    QFETCH(QString, name);
    QFETCH(QString, cash);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(bool, focusOnName);
    CScriptedPrompt prompt;
    CNewDocDlg dlg(portfolio ? CNewDocDlg::Kind::Portfolio : CNewDocDlg::Kind::StockWatch, &prompt);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.NameEdit()->setText(name);
    if (portfolio)
        dlg.CashEdit()->setText(cash);
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Return);
    QCOMPARE(prompt.texts(), QStringList{message});
    QCOMPARE(prompt.asked.front().type & 0xF0, icon);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.result(), 0);
    QWidget* expected = focusOnName ? dlg.NameEdit() : dlg.CashEdit();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), expected, 30000);
}

void TestNewDocDlg::okTakesTheFields() {
    CScriptedPrompt prompt;
    CNewDocDlg dlg(CNewDocDlg::Kind::Portfolio, &prompt);
    QTimer::singleShot(0, &dlg, [&] {
        dlg.NameEdit()->setText(QStringLiteral("Retire"));
        dlg.CashEdit()->setText(QStringLiteral("1500.25"));
        QTest::keyClick(dlg.NameEdit(), Qt::Key_Return);
    });
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(prompt.asked.isEmpty());
    QCOMPARE(dlg.m_strName, QStringLiteral("Retire"));
    QCOMPARE(dlg.m_dCash, 1500.25);
}

QTEST_MAIN(TestNewDocDlg)
#include "test_newdocdlg.moc"
