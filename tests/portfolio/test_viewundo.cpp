// A window's undo steps fit only the account record they were made on: once the
// document read its file again they end, even when a new record lands where a
// freed one was; and no record is freed while a dialog waits.

#include "tavineldoc.h"
#include "viewundo.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestViewUndo : public QObject {
    Q_OBJECT

private slots:
    void aRecordReadAgainEndsTheSteps() {
        CTavinelDoc doc;
        QVERIFY(doc.OnNewDocument());
        CViewUndo undo([&doc] { return static_cast<CAccountDoc*>(&doc); });
        const QByteArray before = undo.Snapshot();
        doc.m_pUserObj->m_dCash = 5.0;
        undo.Push(u"Portfolio Properties"_s, before);
        QVERIFY(undo.StepsFit());
        const QByteArray file = doc.StoreToBytes();
        for (int i = 0; i < 20; ++i) {
            // Another program rewrote the file; nothing points into the replaced records,
            // so they are freed and their memory taken again by the next.
            doc.LoadFromBytes(file, u"Book.tvp"_s);
            doc.ReleaseOldUserObjs();
            QVERIFY2(!undo.StepsFit(), qPrintable(u"read %1 times"_s.arg(i + 1)));
        }
        QVERIFY(!undo.Undo());
        QCOMPARE(doc.m_pUserObj->m_dCash, 5.0);
    }

    // A file read again while a dialog is open (its own event loop) frees nothing: the
    // command waiting for the dialog may hold the record it replaced.
    void nothingIsFreedWhileADialogWaits() {
        CTavinelDoc doc;
        QVERIFY(doc.OnNewDocument());
        const QByteArray file = doc.StoreToBytes();
        size_t keptInDialog = 0;
        QEventLoop window; // the program's own loop
        QTimer::singleShot(0, &window, [&] {
            QEventLoop dialog;
            QTimer::singleShot(0, &dialog, [&] {
                doc.LoadFromBytes(file, u"Book.tvp"_s);
                doc.RowsShown(nullptr);
                keptInDialog = doc.ReplacedRecordCount();
                dialog.quit();
            });
            dialog.exec();
            doc.RowsShown(nullptr);
            window.quit();
        });
        window.exec();
        QCOMPARE(keptInDialog, size_t(1));
        QCOMPARE(doc.ReplacedRecordCount(), size_t(0));
    }
};

QTEST_MAIN(TestViewUndo)
#include "test_viewundo.moc"
