#include "fileexception.h"
#include "scriptedprompt.h"

#include <QTest>

#include <cerrno>

class TestFileException : public QObject {
    Q_OBJECT
private slots:
    void messages_data() {
        QTest::addColumn<int>("err");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("message");
        const QString f = QStringLiteral("/tmp/a.tvp");
        QTest::newRow("missing") << ENOENT << false << QStringLiteral("/tmp/a.tvp was not found.");
        QTest::newRow("denied") << EACCES << false << QStringLiteral("Access to /tmp/a.tvp was denied.");
        QTest::newRow("read-only fs") << EROFS << true << QStringLiteral("Access to /tmp/a.tvp was denied.");
        QTest::newRow("disk full") << ENOSPC << true << QStringLiteral("Destination disk drive is full.");
        QTest::newRow("too large") << EFBIG << true << QStringLiteral("Destination disk drive is full.");
        QTest::newRow("io read") << EIO << false
                                 << QStringLiteral("An unexpected error occurred while reading /tmp/a.tvp.");
        QTest::newRow("io write") << EIO << true
                                  << QStringLiteral("An unexpected error occurred while writing /tmp/a.tvp.");
    }
    void messages() {
        QFETCH(int, err);
        QFETCH(bool, writing);
        QFETCH(QString, message);
        CFileException e(CFileException::CauseFromErrno(err, writing), QStringLiteral("/tmp/a.tvp"));
        QCOMPARE(e.GetErrorMessage(), message);
    }
    void fixedTexts() {
        QCOMPARE(CFileException(CFileException::endOfFile, QStringLiteral("x")).GetErrorMessage(),
                 QStringLiteral("Unexpected file format."));
        QCOMPARE(
            CFileException(CFileException::genericException, QStringLiteral("C:\\a.tvp")).GetErrorMessage(),
            QStringLiteral("An unknown error occurred while accessing C:\\a.tvp."));
    }
    void scriptedPromptAnswersInOrder() {
        CScriptedPrompt p;
        p.PushAnswer(IDNO);
        QCOMPARE(p.MessageBox(QStringLiteral("one"), MB_YESNO | MB_ICONQUESTION, {}), IDNO);
        QCOMPARE(p.MessageBox(QStringLiteral("two"), MB_YESNO | MB_ICONQUESTION, {}), IDYES);
        QCOMPARE(p.MessageBox(QStringLiteral("three"), MB_OK | MB_ICONSTOP, {}), IDOK);
        QCOMPARE(p.texts(),
                 (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
        QCOMPARE(p.asked.at(2).type, MB_OK | MB_ICONSTOP);
        QVERIFY(p.FileDialog({}).isEmpty());
        p.PushFileName(QStringLiteral("/tmp/x.tvp"));
        QCOMPARE(p.FileDialog({}), QStringLiteral("/tmp/x.tvp"));
        QCOMPARE(p.fileRequests.size(), 2);
    }
};

QTEST_APPLESS_MAIN(TestFileException)
#include "test_fileexception.moc"
