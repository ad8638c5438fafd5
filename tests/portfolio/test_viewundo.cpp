// A window's undo steps fit only the account record they were made on: once the
// document read its file again they end, even when a new record lands where a
// freed one was.

#include "tavineldoc.h"
#include "viewundo.h"

#include <QTest>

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
};

QTEST_MAIN(TestViewUndo)
#include "test_viewundo.moc"
