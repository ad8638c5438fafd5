// Fennick run as a program from a folder of its own: it registers the libraries beside
// it and starts the main program from there, never anything of the current folder.

#include "registryhive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kInproc = u"CLSID\\{1138B53D-6B1E-11D1-B954-0000F654E814}\\InprocServer32"_qs;
}

class TestFennick : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_strLauncher;
    QString m_strWork;
    QString m_strErr; // what the last run said on standard error

    QString At(const QString& name) const { return m_dir->filePath(name); }
    QString Marker() const { return At(u"marker.txt"_qs); }
    QString Mirabound() const { return At(u"mirabound.txt"_qs); }

    static bool Copy(const QString& from, const QString& to) {
        return QFile::copy(from, to) &&
               QFile::setPermissions(to, QFile::permissions(from) | QFile::ExeOwner | QFile::ReadOwner);
    }

    // Runs the launcher in m_strLauncher from the working folder m_strWork.
    int Run(const QStringList& args = {}, const QString& libraryPath = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TAVINEL_CLASSES_HIVE"_qs, At(u"classes.json"_qs));
        env.insert(u"FENNICK_TEST_MARKER"_qs, Marker());
        env.insert(u"FENNICK_TEST_MIRABOUND"_qs, Mirabound());
        if (!libraryPath.isEmpty())
            env.insert(u"LD_LIBRARY_PATH"_qs, libraryPath);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_strWork);
        p.start(m_strLauncher + u"/fennick"_qs, args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        m_strErr = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    }

    QStringList MarkerLines() const {
        QFile f(Marker());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_strLauncher = At(u"Fennick's folder"_qs);
        m_strWork = At(u"work"_qs);
        QVERIFY(QDir().mkpath(m_strLauncher));
        QVERIFY(QDir().mkpath(m_strWork));
        QVERIFY(Copy(QStringLiteral(FENNICK), m_strLauncher + u"/fennick"_qs));
    }
    void cleanup() { m_dir.reset(); }

    void registersAndStarts() {
        QVERIFY(Copy(QStringLiteral(TICORA_LIBRARY), m_strLauncher + u"/libticora.so"_qs));
        QVERIFY(Copy(QStringLiteral(FAKE_MIRABOUND), m_strLauncher + u"/libmirabound.so"_qs));
        QVERIFY(Copy(QStringLiteral(FAKE_TAVINEL), m_strLauncher + u"/tavinel"_qs));
        QCOMPARE(Run(), 0);
        QCOMPARE(m_strErr, QString());
        QTRY_COMPARE_WITH_TIMEOUT(MarkerLines().size(), 1, 30000);
        QCOMPARE(MarkerLines()[0], u"started args=0 cwd="_qs + QDir(m_strWork).canonicalPath());
        CRegistryHive hive(At(u"classes.json"_qs));
        QVERIFY(hive.Load());
        QCOMPARE(hive.StringValue(kInproc), m_strLauncher + u"/libticora.so"_qs);
        QVERIFY(QFile::exists(Mirabound()));

        // Every run registers again and starts the program again.
        QVERIFY(hive.DeleteKey(u"CLSID"_qs));
        QVERIFY(hive.Save());
        QCOMPARE(Run(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(MarkerLines().size(), 2, 30000);
        QVERIFY(hive.Load());
        QCOMPARE(hive.StringValue(kInproc), m_strLauncher + u"/libticora.so"_qs);
    }

    void secondLibraryMissing() {
        QVERIFY(Copy(QStringLiteral(TICORA_LIBRARY), m_strLauncher + u"/libticora.so"_qs));
        QVERIFY(Copy(QStringLiteral(FAKE_TAVINEL), m_strLauncher + u"/tavinel"_qs));
        QCOMPARE(Run(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(MarkerLines().size(), 1, 30000);
        CRegistryHive hive(At(u"classes.json"_qs));
        QVERIFY(hive.Load());
        QCOMPARE(hive.StringValue(kInproc), m_strLauncher + u"/libticora.so"_qs);
        QVERIFY(!QFile::exists(Mirabound()));
    }

    void brokenLibrariesAreSkippedAndNamed() {
        for (const QString& name : {u"libticora.so"_qs, u"libmirabound.so"_qs}) {
            QFile f(m_strLauncher + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a library\n");
        }
        QVERIFY(Copy(QStringLiteral(FAKE_TAVINEL), m_strLauncher + u"/tavinel"_qs));
        // The program still starts; the exit status and the messages tell what failed.
        QCOMPARE(Run(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(MarkerLines().size(), 1, 30000);
        QVERIFY(!QFile::exists(At(u"classes.json"_qs)));
        QVERIFY2(m_strErr.startsWith(u"fennick: cannot load "_qs + m_strLauncher + u"/libticora.so"_qs),
                 qPrintable(m_strErr));
        QVERIFY2(m_strErr.contains(u"\nfennick: cannot load "_qs + m_strLauncher + u"/libmirabound.so"_qs),
                 qPrintable(m_strErr));
    }

    void nothingFromTheCurrentFolder() {
        QVERIFY(Copy(QStringLiteral(TICORA_LIBRARY), m_strWork + u"/libticora.so"_qs));
        QVERIFY(Copy(QStringLiteral(FAKE_MIRABOUND), m_strWork + u"/libmirabound.so"_qs));
        QVERIFY(Copy(QStringLiteral(FAKE_TAVINEL), m_strWork + u"/tavinel"_qs));
        // Nothing beside it: it says what it misses and fails.
        QCOMPARE(Run({}, m_strWork), 1);
        QVERIFY2(m_strErr.contains(u"fennick: cannot load "_qs + m_strLauncher +
                                   u"/libticora.so: no such file\n"_qs),
                 qPrintable(m_strErr));
        QVERIFY2(
            m_strErr.contains(u"fennick: no Tavinel program beside it: "_qs + m_strLauncher + u"/tavinel"_qs),
            qPrintable(m_strErr));
        QVERIFY(MarkerLines().isEmpty());
        QVERIFY(!QFile::exists(At(u"classes.json"_qs)));
        QVERIFY(!QFile::exists(Mirabound()));
    }

    void mainProgramMissing() {
        QVERIFY(Copy(QStringLiteral(TICORA_LIBRARY), m_strLauncher + u"/libticora.so"_qs));
        QCOMPARE(Run(), 1);
        QCOMPARE(m_strErr, u"fennick: no Tavinel program beside it: "_qs + m_strLauncher + u"/tavinel\n"_qs);
        CRegistryHive hive(At(u"classes.json"_qs));
        QVERIFY(hive.Load());
        QCOMPARE(hive.StringValue(kInproc), m_strLauncher + u"/libticora.so"_qs);
    }

    void argumentsAreRefused() {
        // It opens no file: a file is for tavinel, anything else a mistake. Nothing is started.
        QVERIFY(Copy(QStringLiteral(TICORA_LIBRARY), m_strLauncher + u"/libticora.so"_qs));
        QVERIFY(Copy(QStringLiteral(FAKE_TAVINEL), m_strLauncher + u"/tavinel"_qs));
        QCOMPARE(Run({u"a file.tvp"_qs}), 2);
        QVERIFY2(m_strErr.contains(u"Usage: fennick\n"_qs), qPrintable(m_strErr));
        QVERIFY(!QFile::exists(At(u"classes.json"_qs)));
        QVERIFY(MarkerLines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFennick)
#include "test_fennick.moc"
