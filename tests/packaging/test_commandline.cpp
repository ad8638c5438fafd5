// Every program on its command line, as scripts and packagers use it: --help on standard output
// and --version, both without starting anything or writing a file; a wrong option refused with
// the short use and 2; output that cannot be written is a failure that says so.

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char* const kPrograms[] = {"tavinel", "tvpdump", "ticora-query", "quotegate", "fennick", "tavdemo"};

struct Ran {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Every file below root, as paths relative to it.
QStringList FilesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    return files;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime; // the programs' runtime folder, apart from the home that must stay empty

    // A home of its own, with the folders the programs would write to inside it.
    Ran RunIn(const QString& home, const QString& program, const QStringList& args,
              const QString& output = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "DISPLAY", "WAYLAND_DISPLAY", "TAVINEL_STARTUP_REPORT"})
            env.remove(QString::fromLatin1(name));
        env.insert(u"HOME"_s, home);
        env.insert(u"TMPDIR"_s, home + u"/tmp"_s);
        env.insert(u"TAVINEL_CLASSES_HIVE"_s, home + u"/classes.json"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home);
        if (!output.isEmpty())
            p.setStandardOutputFile(output);
        p.start(QStringLiteral(PROGRAM_DIR) + u'/' + program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return {};
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_runtime.isValid());
        QVERIFY(
            QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void eachProgram_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a pattern for standard output
        QTest::addColumn<QString>("err"); // a pattern for standard error
        QTest::addColumn<bool>("nothingWritten");
        for (const char* name : kPrograms) {
            const QString program = QString::fromLatin1(name);
            const QString quoted = QRegularExpression::escape(program);
            QTest::addRow("%s --help", name)
                << program << QStringList{u"--help"_s} << QString() << 0
                << u"^Usage: %1.*\n\nOptions:\n.*--version"_s.arg(quoted) << u"^$"_s << true;
            QTest::addRow("%s -h", name) << program << QStringList{u"-h"_s} << QString() << 0
                                         << u"^Usage: %1\\b"_s.arg(quoted) << u"^$"_s << true;
            QTest::addRow("%s --version", name)
                << program << QStringList{u"--version"_s} << QString() << 0
                << u"^%1 [0-9]+\\.[0-9]+\\.[0-9]+\n$"_s.arg(quoted) << u"^$"_s << true;
            QTest::addRow("%s bad option", name)
                << program << QStringList{u"--no-such-option"_s} << QString() << 2 << u"^$"_s
                << u"^%1: .*\nUsage: %1.*Try '%1 --help' for more.\n$"_s.arg(quoted) << false;
            QTest::addRow("%s --help to a full disk", name)
                << program << QStringList{u"--help"_s} << u"/dev/full"_s << 1 << u"^$"_s
                << u"^%1: cannot write: No space left on device\n$"_s.arg(quoted) << true;
            QTest::addRow("%s --version to a full disk", name)
                << program << QStringList{u"--version"_s} << u"/dev/full"_s << 1 << u"^$"_s
                << u"^%1: cannot write: No space left on device\n$"_s.arg(quoted) << true;
        }
        // After the end of options --help is an argument, not the help.
        QTest::addRow("tavdemo -- --help is no help")
            << u"tavdemo"_s << QStringList{u"--"_s, u"--help"_s} << QString() << 2 << u"^$"_s
            << u"^tavdemo: "_s << false;
    }
    void eachProgram() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(bool, nothingWritten);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkdir(u"tmp"_s));
        const Ran r = RunIn(home.path(), program, args, output);
        QCOMPARE(r.exitCode, exitCode);
        const auto dotAll = QRegularExpression::DotMatchesEverythingOption;
        QVERIFY2(QRegularExpression(out, dotAll).match(QString::fromLocal8Bit(r.out)).hasMatch(),
                 r.out.constData());
        QVERIFY2(QRegularExpression(err, dotAll).match(QString::fromLocal8Bit(r.err)).hasMatch(),
                 r.err.constData());
        if (nothingWritten)
            QCOMPARE(FilesBelow(home.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
