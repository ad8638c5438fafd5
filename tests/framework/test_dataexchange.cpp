// Dialog data exchange: the framework's messages, the dialog kept open with
// the focus on the bad field, and number texts of up to 15 digits.

#include "dialog.h"
#include "scriptedprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CTestDialog : public CDialog {
public:
    explicit CTestDialog(IPrompt* prompt) : CDialog(prompt) {
        auto* form = new QFormLayout(this);
        form->addRow(QStringLiteral("Name"), m_pName = new QLineEdit);
        form->addRow(QStringLiteral("Cash"), m_pCash = new QLineEdit);
        form->addRow(QStringLiteral("Minutes"), m_pMinutes = new QLineEdit);
        form->addRow(QStringLiteral("Start Date"), m_pDate = new QLineEdit);
        form->addRow(m_pCheck = new QCheckBox(QStringLiteral("&Disable Alarm")));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        form->addRow(buttons);
        m_pOk = buttons->button(QDialogButtonBox::Ok);
        connect(buttons, &QDialogButtonBox::accepted, this, &CDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &CDialog::reject);
    }
    QString m_strName = QStringLiteral("Enter Portfolio Name");
    double m_dCash = 2000.99;
    int m_nMinutes = 15;
    COleDateTime m_dt = COleDateTime(2026, 12, 18, 9, 30, 0);
    int m_bCheck = 1;
    QLineEdit* m_pName;
    QLineEdit* m_pCash;
    QLineEdit* m_pMinutes;
    QLineEdit* m_pDate;
    QCheckBox* m_pCheck;
    QPushButton* m_pOk;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, m_pName, m_strName);
        DDV_MaxChars(pDX, m_strName, 30);
        DDX_Text(pDX, m_pCash, m_dCash);
        DDV_MinMaxDouble(pDX, m_dCash, 0, 50000000);
        DDX_Text(pDX, m_pMinutes, m_nMinutes);
        DDV_MinMaxInt(pDX, m_nMinutes, 1, 240);
        DDX_Text(pDX, m_pDate, m_dt);
        DDX_Check(pDX, m_pCheck, m_bCheck);
    }
};

} // namespace

class TestDataExchange : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void loadsTheMembers() {
        CScriptedPrompt prompt;
        CTestDialog dlg(&prompt);
        dlg.show();
        QCOMPARE(dlg.m_pName->text(), QStringLiteral("Enter Portfolio Name"));
        QCOMPARE(dlg.m_pName->maxLength(), 30);
        QCOMPARE(dlg.m_pCash->text(), QStringLiteral("2000.99"));
        QCOMPARE(dlg.m_pMinutes->text(), QStringLiteral("15"));
        QCOMPARE(dlg.m_pDate->text(), COleDateTime(2026, 12, 18, 9, 30, 0).Format());
        QVERIFY(dlg.m_pCheck->isChecked());
    }

    // Typing into a dialog just opened replaces the text of the field it opens on,
    // the first one that can be changed; fields that cannot look so.
    void openingFieldTakesWhatIsTyped_data() {
        QTest::addColumn<bool>("nameReadOnly");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cash");
        QTest::newRow("the name") << false << u"Enter Portfolio Name"_s << u"Growth Fund"_s << u"2000.99"_s;
        QTest::newRow("past a read-only name")
            << true << u"2000.99"_s << u"Enter Portfolio Name"_s << u"Growth Fund"_s;
    }
    void openingFieldTakesWhatIsTyped() {
        QFETCH(bool, nameReadOnly);
        QFETCH(QString, selected);
        QFETCH(QString, name);
        QFETCH(QString, cash);
        CScriptedPrompt prompt;
        CTestDialog dlg(&prompt);
        dlg.m_pName->setReadOnly(nameReadOnly);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(field);
        QCOMPARE(field->selectedText(), selected);
        QTest::keyClicks(field, u"Growth Fund"_s);
        QCOMPARE(dlg.m_pName->text(), name);
        QCOMPARE(dlg.m_pCash->text(), cash);
        const QColor window = dlg.palette().color(QPalette::Window);
        QCOMPARE(dlg.m_pName->palette().color(QPalette::Base) == window, nameReadOnly);
        QVERIFY(dlg.m_pCash->palette().color(QPalette::Base) != window);
        // As large as its fields need and no larger, so the window manager offers no maximise.
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
        QCOMPARE(dlg.size(), dlg.sizeHint());
    }

    void badFieldKeepsTheDialogOpen_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field"); // 1 cash, 2 minutes, 3 date
        const QString date = COleDateTime(2026, 1, 2, 0, 0, 0).Format();
        QTest::newRow("no number") << QStringLiteral("12abc") << QStringLiteral("5") << date
                                   << QStringLiteral("Please enter a number.") << 1;
        QTest::newRow("empty number")
            << QString() << QStringLiteral("5") << date << QStringLiteral("Please enter a number.") << 1;
        QTest::newRow("number too large")
            << QStringLiteral("50000000.01") << QStringLiteral("5") << date
            << QStringLiteral("Please enter a number between 0 and 50000000.") << 1;
        QTest::newRow("negative cash")
            << QStringLiteral("-1") << QStringLiteral("5") << date
            << QStringLiteral("Please enter a number between 0 and 50000000.") << 1;
        QTest::newRow("not an integer") << QStringLiteral("10") << QStringLiteral("1.5") << date
                                        << QStringLiteral("Please enter an integer.") << 2;
        QTest::newRow("integer out of range")
            << QStringLiteral("10") << QStringLiteral("0") << date
            << QStringLiteral("Please enter an integer between 1 and 240.") << 2;
        QTest::newRow("integer overflow") << QStringLiteral("10") << QStringLiteral("99999999999") << date
                                          << QStringLiteral("Please enter an integer.") << 2;
        QTest::newRow("no date") << QStringLiteral("10") << QStringLiteral("5") << QStringLiteral("next week")
                                 << QStringLiteral("Please enter a date and/or time.") << 3;
    }
    void badFieldKeepsTheDialogOpen() {
        QFETCH(QString, cash);
        QFETCH(QString, minutes);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(int, field);
        CScriptedPrompt prompt;
        CTestDialog dlg(&prompt);
        dlg.show();
        dlg.m_pCash->setText(cash);
        dlg.m_pMinutes->setText(minutes);
        dlg.m_pDate->setText(date);
        QTest::mouseClick(dlg.m_pOk, Qt::LeftButton);
        QCOMPARE(prompt.texts(), QStringList{message});
        QCOMPARE(prompt.asked.at(0).type, MB_OK | MB_ICONEXCLAMATION);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
        QLineEdit* bad = field == 1 ? dlg.m_pCash : field == 2 ? dlg.m_pMinutes : dlg.m_pDate;
        QCOMPARE(dlg.focusWidget(), bad);
        QCOMPARE(bad->selectedText(), bad->text());
        // A text that is no value leaves the member as it was.
        if (!message.contains(QStringLiteral("between")) && field == 1)
            QCOMPARE(dlg.m_dCash, 2000.99);
        if (!message.contains(QStringLiteral("between")) && field == 2)
            QCOMPARE(dlg.m_nMinutes, 15);
        if (field == 3)
            QCOMPARE(dlg.m_dt, COleDateTime(2026, 12, 18, 9, 30, 0));
    }

    void goodValuesCloseWithOk() {
        CScriptedPrompt prompt;
        CTestDialog dlg(&prompt);
        dlg.show();
        dlg.m_pName->setText(QStringLiteral("Retire"));
        dlg.m_pCash->setText(QStringLiteral("  1e3 "));
        dlg.m_pMinutes->setText(QStringLiteral("+240"));
        dlg.m_pDate->setText(QStringLiteral("1/2/2026 9:45AM"));
        dlg.m_pCheck->setChecked(false);
        QTest::mouseClick(dlg.m_pOk, Qt::LeftButton);
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strName, QStringLiteral("Retire"));
        QCOMPARE(dlg.m_dCash, 1000.0);
        QCOMPARE(dlg.m_nMinutes, 240);
        QCOMPARE(dlg.m_dt.GetHour(), 9);
        QCOMPARE(dlg.m_dt.GetMinute(), 45);
        QCOMPARE(dlg.m_bCheck, 0);
    }

    void tooManyCharacters() {
        CScriptedPrompt prompt;
        QLineEdit edit;
        CDataExchange dx(&prompt, true);
        dx.PrepareCtrl(&edit);
        bool failed = false;
        try {
            DDV_MaxChars(&dx, QStringLiteral("ABCDEFGHIJK"), 10);
        } catch (const CUserException&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Please enter no more than 10 characters.")});
    }

    void characterLimitEdge_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("exactly 10") << QStringLiteral("ABCDEFGHIJ") << false;
        QTest::newRow("11") << QStringLiteral("ABCDEFGHIJK") << true;
    }
    void characterLimitEdge() {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        CScriptedPrompt prompt;
        QLineEdit edit;
        CDataExchange dx(&prompt, true);
        dx.PrepareCtrl(&edit);
        bool failed = false;
        try {
            DDV_MaxChars(&dx, text, 10);
        } catch (const CUserException&) {
            failed = true;
        }
        QCOMPARE(failed, refused);
        QCOMPARE(prompt.texts().size(), refused ? 1 : 0);
    }

    void rangeEdge_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<bool>("refused");
        QTest::newRow("exactly the largest") << QStringLiteral("50000000") << false;
        QTest::newRow("a cent over") << QStringLiteral("50000000.01") << true;
        QTest::newRow("exactly zero") << QStringLiteral("0") << false;
        QTest::newRow("a cent under zero") << QStringLiteral("-0.01") << true;
    }
    void rangeEdge() {
        QFETCH(QString, cash);
        QFETCH(bool, refused);
        CScriptedPrompt prompt;
        CTestDialog dlg(&prompt);
        dlg.show();
        dlg.m_pCash->setText(cash);
        QTest::mouseClick(dlg.m_pOk, Qt::LeftButton);
        QCOMPARE(prompt.texts().size(), refused ? 1 : 0);
        QCOMPARE(dlg.result(), refused ? 0 : int(QDialog::Accepted));
        if (!refused)
            QCOMPARE(dlg.m_dCash, cash.toDouble());
    }

    void numberTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("cash") << 2000.99 << QStringLiteral("2000.99");
        QTest::newRow("a third") << 1.0 / 3 << QStringLiteral("0.333333333333333");
        QTest::newRow("rounding noise") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("large") << 50000000.0 << QStringLiteral("50000000");
        QTest::newRow("huge") << 1e20 << QStringLiteral("1e+20");
    }
    void numberTexts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatDialogDouble(value), text);
        double back = 0;
        QVERIFY(ParseDialogDouble(text, &back));
        QCOMPARE(FormatDialogDouble(back), text);
    }

    void userDecimalPoint() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(FormatDialogDouble(2000.99), QStringLiteral("2000,99"));
        double v = 0;
        QVERIFY(ParseDialogDouble(QStringLiteral("10,375"), &v));
        QCOMPARE(v, 10.375);
        QVERIFY(!ParseDialogDouble(QStringLiteral("10.375"), &v));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_MAIN(TestDataExchange)
#include "test_dataexchange.moc"
