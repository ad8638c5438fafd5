// A window's undo steps fit only the account record they were made on: once the
// document read its file again they end, even when a new record lands where a
// freed one was; no record is freed while a dialog waits; and what a booking saves
// and takes back is what the portfolio holds.

#include "bookchange.h"
#include "tavineldoc.h"
#include "viewundo.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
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

    // Bookings on a portfolio large enough to be stored in parts while its file is
    // written: after each booking, Undo and Redo the file holds exactly what the
    // portfolio stores now, and Undo gives back the very bytes before the booking.
    void bookingsOnALargePortfolioSaveWhatIsInMemory() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Large.tvp"_s);
        CTavinelDoc doc;
        QVERIFY(doc.OnNewDocument());
        doc.SetPathName(path);
        for (int i = 0; i < 30000; ++i) {
            CTickerObj* h = (i % 3 ? doc.m_pUserObj->m_holdings : doc.m_pUserObj->m_history).AddNew();
            h->m_strTicker = u"T%1"_s.arg(i);
            h->m_strComment = i % 5 ? QString() : u"bought for the long run, %1 €"_s.arg(i);
            h->m_dShares = i;
        }
        QVERIFY(doc.SaveToFile());
        CViewUndo undo([&doc] { return static_cast<CAccountDoc*>(&doc); });
        const auto file = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray first = file();
        QCOMPARE(first, doc.StoreToBytes());

        BookChange(undo, u"Stock Properties"_s,
                   [&] { doc.m_pUserObj->m_holdings.GetAt(12345)->m_dShares = 7; });
        const QByteArray edited = file();
        QCOMPARE(edited, doc.StoreToBytes());
        QVERIFY(edited != first);
        BookChange(undo, u"Other Entry"_s, [&] {
            CTickerObj* e = doc.m_pUserObj->m_history.AddNew();
            e->m_nType = CTickerObj::Other;
            e->m_dProfit = 12.5;
            doc.m_pUserObj->m_dCash += 12.5;
        });
        const QByteArray booked = file();
        QCOMPARE(booked, doc.StoreToBytes());
        QVERIFY(undo.Undo());
        QCOMPARE(file(), edited);
        QCOMPARE(doc.StoreToBytes(), edited);
        QVERIFY(undo.Redo());
        QCOMPARE(file(), booked);
        QCOMPARE(doc.StoreToBytes(), booked);
        QVERIFY(undo.Undo());
        QVERIFY(undo.Undo());
        QCOMPARE(file(), first);
        QCOMPARE(doc.StoreToBytes(), first);
    }
};

QTEST_MAIN(TestViewUndo)
#include "test_viewundo.moc"
