// The quote control's About box.

#include "quoteaboutdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestQuoteAboutDlg : public QObject {
    Q_OBJECT
private slots:
    void versionLine_data() {
        QTest::addColumn<bool>("hasVersion");
        QTest::addColumn<QString>("line");
        QTest::newRow("version block") << true << u"Kestrune IP Control, Version 1, 0, 2, 0"_qs;
        QTest::newRow("no version block") << false << u"Kestrune IP Control"_qs;
    }
    void versionLine() {
        QFETCH(bool, hasVersion);
        QFETCH(QString, line);
        CQuoteAboutDlg dlg(hasVersion ? std::optional<QString>(u"1, 0, 2, 0"_qs) : std::nullopt,
                           QPixmap(32, 32));
        QCOMPARE(dlg.windowTitle(), u"About Kestrune Quote Control"_qs);
        QCOMPARE(dlg.VersionText(), line);
        QCOMPARE(dlg.findChild<QLabel*>(u"216"_qs)->text(), line);
        QVERIFY(dlg.OkButton()->isDefault());
        QCOMPARE(dlg.OkButton()->text(), u"OK"_qs);
        // The line is not cut by its place in the box.
        auto* label = dlg.findChild<QLabel*>(u"216"_qs);
        QVERIFY(label->fontMetrics().horizontalAdvance(line) <= label->width());
    }

    void okAndCloseEndTheBox() {
        CQuoteAboutDlg dlg(u"1, 0, 2, 0"_qs, QPixmap(32, 32));
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());

        CQuoteAboutDlg other(u"1, 0, 2, 0"_qs, QPixmap(32, 32));
        other.show();
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(other.result(), int(QDialog::Rejected));
        QVERIFY(!other.isVisible());
    }
};

QTEST_MAIN(TestQuoteAboutDlg)
#include "test_quoteaboutdlg.moc"
