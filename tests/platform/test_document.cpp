#include "datafolder.h"
#include "document.h"
#include "scriptedprompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TestDoc : public CDocument {
public:
    using CDocument::HasReportedSaveFailure;
    using CDocument::ReadWholeFile;
    using CDocument::SaveWholeFile;
    using CDocument::WriteWholeFile;
    QList<QByteArray> read;
    bool failRead = false;

protected:
    void ReadDocument(const QByteArray& bytes, const QString& path) override {
        if (failRead)
            throw CFileException(CFileException::endOfFile, path);
        read.append(bytes);
    }
};

class RecordingView : public IView {
public:
    QStringList* log;
    QString name;
    RecordingView(QStringList* l, const QString& n) : log(l), name(n) {}
    void OnUpdate(IView*, long hint) override {
        log->append(name + QLatin1Char(':') + QString::number(hint));
    }
    void OnDocumentClosing() override { log->append(name + QStringLiteral(":closing")); }
};

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestDocument : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // A folder and a plain file, for paths that cannot be files.
    void makeObstacles() {
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        writeFile(path("plain"), "x");
        if (!QFileInfo::exists(path("pipe.tvp")))
            QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.tvp")).constData(), 0600), 0);
    }
    // The pid of a process that has ended.
    static qint64 deadPid() {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

private slots:
    void openReportsTheCause_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("missing.tvp") << QStringLiteral("%1 was not found.");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Access to %1 was denied.");
        QTest::newRow("under a file")
            << QStringLiteral("plain/x.tvp") << QStringLiteral("%1 contains an invalid path.");
        // At once: a pipe has no writer to wait for, /dev/zero no end to read to.
        QTest::newRow("named pipe") << QStringLiteral("pipe.tvp")
                                    << QStringLiteral(
                                           "%1 cannot be opened: it is a device or a pipe, not a file.");
        QTest::newRow("endless device")
            << QStringLiteral("/dev/zero")
            << QStringLiteral("%1 cannot be opened: it is a device or a pipe, not a file.");
    }
    void openReportsTheCause() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        makeObstacles();
        const QString p = QDir::isAbsolutePath(file) ? file : m_dir.filePath(file);
        CScriptedPrompt prompt;
        TestDoc doc;
        doc.SetPrompt(&prompt);
        QVERIFY(!doc.OnOpenDocument(p));
        QCOMPARE(prompt.texts(), QStringList{message.arg(p)});
        QCOMPARE(prompt.asked.at(0).type, MB_OK | MB_ICONEXCLAMATION);
        QVERIFY(doc.GetPathName().isEmpty());
        QVERIFY(doc.read.isEmpty());
    }

    void openReadsAndTakesThePath() {
        const QString p = path("a.b.tvp");
        writeFile(p, "abc");
        TestDoc doc;
        QVERIFY(doc.OnOpenDocument(p));
        QCOMPARE(doc.read, QList<QByteArray>{"abc"});
        QCOMPARE(doc.GetPathName(), p);
        QCOMPARE(doc.GetTitle(), QStringLiteral("a.b.tvp"));
        doc.SetPathName(QStringLiteral("C:\\Stocks\\Retire.tvp"));
        QCOMPARE(doc.GetTitle(), QStringLiteral("Retire.tvp"));
    }

    void emptyFileReadsNothing() {
        const QString p = path("empty.tvp");
        writeFile(p, QByteArray());
        TestDoc doc;
        QVERIFY(doc.OnOpenDocument(p));
        QVERIFY(doc.read.isEmpty());
    }

    void readErrorIsReported() {
        const QString p = path("bad.tvp");
        writeFile(p, "abc");
        CScriptedPrompt prompt;
        TestDoc doc;
        doc.failRead = true;
        doc.SetPrompt(&prompt);
        QVERIFY(!doc.OnOpenDocument(p));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Unexpected file format.")});
        QCOMPARE(contents(p), QByteArray("abc"));
    }

    void writeReplacesWholeFile() {
        const QString p = path("w.tvp");
        writeFile(p, QByteArray(10000, 'o'));
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        TestDoc::WriteWholeFile(p, "new");
        QCOMPARE(contents(p), QByteArray("new"));
        QCOMPARE(QFile::permissions(p) & QFile::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // Nothing is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("w.tvp*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("w.tvp")});
        QCOMPARE(TestDoc::ReadWholeFile(p), QByteArray("new"));
    }

    void writeKeepsALinkALink() {
        const QString target = path("target.tvp");
        const QString link = path("link.tvp");
        writeFile(target, "old");
        QVERIFY(QFile::link(target, link));
        TestDoc::WriteWholeFile(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contents(target), QByteArray("new"));
    }

    void writeFailures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << QStringLiteral("nofolder/x.tvp") << QStringLiteral("%1 was not found.");
        QTest::newRow("target is a folder")
            << QStringLiteral("folder") << QStringLiteral("Access to %1 was denied.");
        QTest::newRow("under a file")
            << QStringLiteral("plain/x.tvp") << QStringLiteral("%1 contains an invalid path.");
        QTest::newRow("target is a pipe")
            << QStringLiteral("pipe.tvp")
            << QStringLiteral("%1 cannot be opened: it is a device or a pipe, not a file.");
    }
    void writeFailures() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        makeObstacles();
        const QString p = m_dir.filePath(file);
        try {
            TestDoc::WriteWholeFile(p, "data");
            QFAIL("written");
        } catch (const CFileException& e) {
            QCOMPARE(e.GetErrorMessage(), message.arg(p));
        }
    }

    void staleSaveFilesGo_data() {
        QTest::addColumn<bool>("byOpen"); // the next open, or else the next save
        QTest::newRow("next open") << true;
        QTest::newRow("next save") << false;
    }
    void staleSaveFilesGo() {
        // What saves killed before their rename left, beside what must stay.
        QFETCH(bool, byOpen);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("kept.tvp"));
        writeFile(p, "old");
        const QString dead = QString::number(deadPid());
        const QString self = QString::number(QCoreApplication::applicationPid());
        const QString alive = QString::number(::getppid());
        const QStringList names{
            QStringLiteral(".kept.tvp.saving-") + dead,  QStringLiteral(".kept.tvp.saving-") + self,
            QStringLiteral(".kept.tvp.saving-") + alive, QStringLiteral(".kept.tvp.saving-x1"),
            QStringLiteral(".other.tvp.saving-") + dead, QStringLiteral("kept.tvp.backup")};
        for (const QString& n : names)
            writeFile(dir.filePath(n), "cut");
        TestDoc doc;
        if (byOpen)
            QVERIFY(doc.OnOpenDocument(p));
        else
            TestDoc::WriteWholeFile(p, "new");
        QStringList left = QDir(dir.path())
                               .entryList({QStringLiteral("*kept.tvp*"), QStringLiteral("*other.tvp*")},
                                          QDir::Files | QDir::Hidden);
        left.sort();
        // Only this file's own, and only those of processes that no longer run (or of
        // this one, which saves nothing now).
        QCOMPARE(left, (QStringList{QStringLiteral(".kept.tvp.saving-") + alive,
                                    QStringLiteral(".kept.tvp.saving-x1"),
                                    QStringLiteral(".other.tvp.saving-") + dead, QStringLiteral("kept.tvp"),
                                    QStringLiteral("kept.tvp.backup")}));
        QCOMPARE(contents(p), byOpen ? QByteArray("old") : QByteArray("new"));
    }

    void readOnlyFileIsNotReplaced() {
        if (::geteuid() == 0)
            QSKIP("root writes read-only files");
        const QString p = path("ro.tvp");
        writeFile(p, "old");
        QFile::setPermissions(p, QFile::ReadOwner);
        try {
            TestDoc::WriteWholeFile(p, "new");
            QFAIL("written");
        } catch (const CFileException& e) {
            QCOMPARE(e.m_cause, CFileException::accessDenied);
        }
        QCOMPARE(contents(p), QByteArray("old"));
    }

    void fullDiskKeepsTheOldFile() {
        // A file size limit makes writes fail the way a full disk does.
        const QString p = path("full.tvp");
        writeFile(p, "old contents");
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        rlimit low = saved;
        low.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &low) == 0);
        CScriptedPrompt prompt;
        TestDoc doc;
        doc.SetPrompt(&prompt);
        const bool first = doc.SaveWholeFile(p, QByteArray(1 << 20, 'n'));
        const bool second = doc.SaveWholeFile(p, QByteArray(1 << 20, 'n'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!first);
        QVERIFY(!second);
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Destination disk drive is full.")});
        QCOMPARE(contents(p), QByteArray("old contents"));
        QCOMPARE(
            QDir(m_dir.path()).entryList({QStringLiteral("full.tvp*")}, QDir::Files | QDir::Hidden).size(),
            1);
    }

    void saveFailureReportedOncePerDocument() {
        const QString bad = path("nofolder/x.tvp");
        const QString good = path("good.tvp");
        CScriptedPrompt prompt;
        TestDoc doc;
        TestDoc other;
        doc.SetPrompt(&prompt);
        other.SetPrompt(&prompt);
        QVERIFY(!doc.SaveWholeFile(bad, "a"));
        QVERIFY(!doc.SaveWholeFile(bad, "b"));
        QVERIFY(!other.SaveWholeFile(bad, "c"));
        QCOMPARE(prompt.texts().size(), 2);
        QVERIFY(doc.SaveWholeFile(good, "d"));
        QVERIFY(!doc.HasReportedSaveFailure());
        QVERIFY(!doc.SaveWholeFile(bad, "e"));
        QCOMPARE(prompt.texts(), QStringList(3, QStringLiteral("%1 was not found.").arg(bad)));
        QCOMPARE(contents(good), QByteArray("d"));
    }

    void viewsAreTold() {
        QStringList log;
        RecordingView a(&log, QStringLiteral("a"));
        RecordingView b(&log, QStringLiteral("b"));
        TestDoc doc;
        doc.AddView(&a);
        doc.AddView(&b);
        doc.AddView(&a);
        doc.UpdateAllViews(&a, 7);
        doc.UpdateAllViews(nullptr);
        doc.RemoveView(&a);
        doc.OnCloseDocument();
        QCOMPARE(log, (QStringList{QStringLiteral("b:7"), QStringLiteral("a:0"), QStringLiteral("b:0"),
                                   QStringLiteral("b:closing")}));
        QVERIFY(doc.GetViews().isEmpty());
    }

    void dataFolderIsInTheDocumentsFolder() {
        QStandardPaths::setTestModeEnabled(true);
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString folder = TavinelDataFolder();
        QCOMPARE(folder, docs + QStringLiteral("/Tavinel"));
        QVERIFY(QFileInfo(folder).isDir());
        QDir(folder).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
