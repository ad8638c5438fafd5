// The other tool's command: how its text becomes a program and arguments,
// never a shell line, and what "Calc.exe" starts here.
#include "othertool.h"
#include "scriptedprompt.h"
#include "shellopen.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

class CRecordingShell : public IShellOpen {
public:
    void Open(const QString& target) override { opened << target; }
    QStringList opened;
};

ProgramFinder FinderOf(const QMap<QString, QString>& programs) {
    return [programs](const QString& name) { return programs.value(name); };
}

void MakeExecutable(const QString& path, const QByteArray& script) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

} // namespace

class TestOtherTool : public QObject {
    Q_OBJECT
private slots:
    void plans_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        const QMap<QString, QString> none;
        QTest::newRow("empty") << QStringLiteral("   ") << int(CToolLaunch::None) << QString()
                               << QStringList{};
        QTest::newRow("program with arguments")
            << QStringLiteral("editor --new \"My File.txt\" 'two words'") << int(CToolLaunch::Program)
            << QStringLiteral("/usr/bin/editor")
            << QStringList{QStringLiteral("--new"), QStringLiteral("My File.txt"),
                           QStringLiteral("two words")};
        QTest::newRow("shell operators are plain arguments")
            << QStringLiteral("editor a; rm -rf ~ && echo $HOME | cat") << int(CToolLaunch::Program)
            << QStringLiteral("/usr/bin/editor")
            << QStringList{QStringLiteral("a;"),    QStringLiteral("rm"), QStringLiteral("-rf"),
                           QStringLiteral("~"),     QStringLiteral("&&"), QStringLiteral("echo"),
                           QStringLiteral("$HOME"), QStringLiteral("|"),  QStringLiteral("cat")};
        QTest::newRow("unknown program")
            << QStringLiteral("nosuchtool -x") << int(CToolLaunch::Failed) << QString() << QStringList{};
        QTest::newRow("web address") << QStringLiteral("https://example.com/a?b=c") << int(CToolLaunch::Open)
                                     << QString() << QStringList{};
    }
    void plans() {
        QFETCH(QString, command);
        QFETCH(int, kind);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const CToolLaunch plan = PlanToolCommand(
            command, FinderOf({{QStringLiteral("editor"), QStringLiteral("/usr/bin/editor")}}));
        QCOMPARE(int(plan.kind), kind);
        QCOMPARE(plan.program, program);
        QCOMPARE(plan.arguments, arguments);
        if (kind == CToolLaunch::Failed)
            QVERIFY(plan.message.contains(QLatin1String("\"nosuchtool\"")));
        if (kind == CToolLaunch::Open)
            QCOMPARE(plan.target, command);
    }

    void wordsSplitAsAShellSplitsThem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks") << QStringLiteral("  a \t b  ")
                                << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("single quotes keep everything")
            << QStringLiteral("'a \\\" $x' b")
            << QStringList{QStringLiteral("a \\\" $x"), QStringLiteral("b")};
        QTest::newRow("double quotes with escapes")
            << QStringLiteral("\"a \\\" \\$ \\n\"") << QStringList{QStringLiteral("a \" $ \\n")};
        QTest::newRow("backslash outside quotes")
            << QStringLiteral("a\\ b c") << QStringList{QStringLiteral("a b"), QStringLiteral("c")};
        QTest::newRow("quotes join a word")
            << QStringLiteral("--file=\"My Doc\".txt") << QStringList{QStringLiteral("--file=My Doc.txt")};
        QTest::newRow("empty quoted word")
            << QStringLiteral("a '' b") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("unclosed quote runs to the end")
            << QStringLiteral("a 'b c") << QStringList{QStringLiteral("a"), QStringLiteral("b c")};
        QTest::newRow("no expansion") << QStringLiteral("~ $HOME `id` *")
                                      << QStringList{QStringLiteral("~"), QStringLiteral("$HOME"),
                                                     QStringLiteral("`id`"), QStringLiteral("*")};
    }
    void wordsSplitAsAShellSplitsThem() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(SplitShellWords(text), words);
    }

    void calcExeStartsTheDesktopsCalculator_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("program");
        QTest::newRow("first of the list")
            << QStringLiteral("Calc.exe")
            << QStringList{QStringLiteral("xcalc"), QStringLiteral("gnome-calculator")}
            << QStringLiteral("/bin/gnome-calculator");
        QTest::newRow("any case") << QStringLiteral("CALC.EXE") << QStringList{QStringLiteral("galculator")}
                                  << QStringLiteral("/bin/galculator");
        QTest::newRow("the last resort") << QStringLiteral("calc.exe") << QStringList{QStringLiteral("xcalc")}
                                         << QStringLiteral("/bin/xcalc");
        QTest::newRow("none installed") << QStringLiteral("Calc.exe") << QStringList{} << QString();
    }
    void calcExeStartsTheDesktopsCalculator() {
        QFETCH(QString, command);
        QFETCH(QStringList, installed);
        QFETCH(QString, program);
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        QMap<QString, QString> paths;
        for (const QString& name : installed)
            paths.insert(name, u"/bin/" + name);
        const CToolLaunch plan = PlanToolCommand(command, FinderOf(paths));
        if (program.isEmpty()) {
            QCOMPARE(int(plan.kind), int(CToolLaunch::Failed));
            QVERIFY(plan.message.contains(QLatin1String("No calculator")));
        } else {
            QCOMPARE(int(plan.kind), int(CToolLaunch::Program));
            QCOMPARE(plan.program, program);
        }
    }

    void kdePrefersItsOwnCalculator() {
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        const CToolLaunch plan =
            PlanToolCommand(QStringLiteral("Calc.exe"),
                            FinderOf({{QStringLiteral("gnome-calculator"), QStringLiteral("/bin/g")},
                                      {QStringLiteral("kcalc"), QStringLiteral("/bin/k")}}));
        QCOMPARE(plan.program, QStringLiteral("/bin/k"));
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    void aWholePathIsOneFile() {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/with space XXXXXX"));
        const QString tool = dir.filePath(QStringLiteral("my tool"));
        MakeExecutable(tool, "#!/bin/sh\n");
        const QString doc = dir.filePath(QStringLiteral("Sheet 1.ods"));
        QFile(doc).open(QIODevice::WriteOnly);

        const CToolLaunch program = PlanToolCommand(tool);
        QCOMPARE(int(program.kind), int(CToolLaunch::Program));
        QCOMPARE(program.program, tool);
        QVERIFY(program.arguments.isEmpty());

        const CToolLaunch document = PlanToolCommand(doc);
        QCOMPARE(int(document.kind), int(CToolLaunch::Open));
        QCOMPARE(document.target, doc);
    }

    void theProgramIsFoundOnPath() {
        QTemporaryDir dir;
        MakeExecutable(dir.filePath(QStringLiteral("kcalc")), "#!/bin/sh\n");
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit());
        const CToolLaunch plan = PlanToolCommand(QStringLiteral("Calc.exe"));
        qputenv("PATH", oldPath);
        QCOMPARE(int(plan.kind), int(CToolLaunch::Program));
        QCOMPARE(plan.program, dir.filePath(QStringLiteral("kcalc")));
    }

    void runningStartsTheProgramWithoutAShell() {
        QTemporaryDir dir;
        const QString tool = dir.filePath(QStringLiteral("tool.sh"));
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        // The list appears whole: written beside it, then renamed.
        MakeExecutable(
            tool, "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                  "args.tmp\nmv args.tmp args.txt\n");
        const QString pwned = dir.filePath(QStringLiteral("pwned"));
        const QString command = u'"' + tool + QStringLiteral("\" 'a b' ; touch ") + pwned;

        CRecordingShell shell;
        CScriptedPrompt prompt;
        QVERIFY(RunToolCommand(PlanToolCommand(command), shell, &prompt));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("a b"), QStringLiteral(";"), QStringLiteral("touch"), pwned}));
        QVERIFY(!QFile::exists(pwned));
        QVERIFY(prompt.asked.isEmpty());
    }

    void runningReportsWhatCannotStart() {
        CRecordingShell shell;
        CScriptedPrompt prompt;
        QVERIFY(!RunToolCommand(PlanToolCommand(QStringLiteral("Calc.exe"), FinderOf({})), shell, &prompt));
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY(prompt.asked[0].text.startsWith(QLatin1String("No calculator program was found.")));

        CToolLaunch broken;
        broken.kind = CToolLaunch::Program;
        broken.program = QStringLiteral("/nonexistent/tool");
        QVERIFY(!RunToolCommand(broken, shell, &prompt));
        QCOMPARE(prompt.asked.size(), 2);
        QCOMPARE(prompt.asked[1].text,
                 QStringLiteral("The program \"/nonexistent/tool\" could not be started."));
        QVERIFY(shell.opened.isEmpty());
    }

    void documentsAndAddressesGoToTheDesktop() {
        CRecordingShell shell;
        CScriptedPrompt prompt;
        QVERIFY(RunToolCommand(PlanToolCommand(QStringLiteral("https://example.com/")), shell, &prompt));
        QCOMPARE(shell.opened, QStringList{QStringLiteral("https://example.com/")});
        QVERIFY(!RunToolCommand(PlanToolCommand(QString()), shell, &prompt));
        QVERIFY(prompt.asked.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOtherTool)
#include "test_othertool.moc"
