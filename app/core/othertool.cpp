#include "othertool.h"

#include "prompt.h"
#include "shellopen.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString FindProgramOnPath(const QString& name) {
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

QStringList CalculatorPrograms() {
    QStringList programs = {
        QStringLiteral("gnome-calculator"),
        QStringLiteral("kcalc"),
        QStringLiteral("galculator"),
        QStringLiteral("qalculate-gtk"),
        QStringLiteral("qalculate-qt"),
        QStringLiteral("mate-calc"),
        QStringLiteral("xcalc"),
    };
    // On a KDE desktop its own calculator comes first.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive))
        programs.move(programs.indexOf(QStringLiteral("kcalc")), 0);
    return programs;
}

QStringList SplitShellWords(const QString& text) {
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            inWord = true;
            const qsizetype end = text.indexOf(u'\'', i + 1);
            word += text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? text.size() : end;
        } else if (c == u'"') {
            inWord = true;
            for (++i; i < text.size() && text[i] != u'"'; ++i) {
                // Inside double quotes a backslash only escapes what the shell lets it.
                if (text[i] == u'\\' && i + 1 < text.size() && QStringView(u"$`\"\\").contains(text[i + 1]))
                    ++i;
                word += text[i];
            }
        } else if (c == u'\\') {
            inWord = true;
            if (i + 1 < text.size())
                word += text[++i];
        } else if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

namespace app {
namespace {

bool IsCalculatorName(const QString& program) {
    return program.compare(QLatin1String("Calc.exe"), Qt::CaseInsensitive) == 0 ||
           program.compare(QLatin1String("calc"), Qt::CaseInsensitive) == 0;
}

bool LooksLikeAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // "C:" style drive letters are not schemes worth opening.
    return url.isValid() && url.scheme().size() > 1 && !text.contains(u' ') &&
           text.contains(QLatin1String("://"));
}

CToolLaunch Fail(const QString& message) {
    CToolLaunch plan;
    plan.kind = CToolLaunch::Failed;
    plan.message = message;
    return plan;
}

} // namespace
} // namespace app

CToolLaunch PlanToolCommand(const QString& command, const ProgramFinder& find) {
    CToolLaunch plan;
    const QString text = command.trimmed();
    if (text.isEmpty())
        return plan;

    // A whole path that names a file (spaces and all): a program runs, a
    // document opens in its application.
    const QFileInfo whole(text);
    if (whole.isAbsolute() && whole.isFile()) {
        if (whole.isExecutable()) {
            plan.kind = CToolLaunch::Program;
            plan.program = whole.absoluteFilePath();
        } else {
            plan.kind = CToolLaunch::Open;
            plan.target = whole.absoluteFilePath();
        }
        return plan;
    }
    if (app::LooksLikeAddress(text)) {
        plan.kind = CToolLaunch::Open;
        plan.target = text;
        return plan;
    }

    QStringList words = SplitShellWords(text);
    if (words.isEmpty())
        return plan;
    const QString name = words.takeFirst();

    if (app::IsCalculatorName(name)) {
        for (const QString& calculator : CalculatorPrograms()) {
            const QString path = find(calculator);
            if (!path.isEmpty()) {
                plan.kind = CToolLaunch::Program;
                plan.program = path;
                plan.arguments = words;
                return plan;
            }
        }
        return app::Fail(QStringLiteral("No calculator program was found. Install one (for example "
                                        "gnome-calculator, kcalc, galculator, qalculate-gtk or xcalc), "
                                        "or choose another tool on the Menu page of View, Properties."));
    }

    const QString path = find(name);
    if (path.isEmpty())
        return app::Fail(QStringLiteral("The program \"%1\" was not found. Check the other tool's command "
                                        "on the Menu page of View, Properties.")
                             .arg(name));
    plan.kind = CToolLaunch::Program;
    plan.program = path;
    plan.arguments = words;
    return plan;
}

bool RunToolCommand(const CToolLaunch& plan, IShellOpen& shell, IPrompt* prompt,
                    const ProgramStarter& start) {
    switch (plan.kind) {
    case CToolLaunch::None:
        return false;
    case CToolLaunch::Open:
        shell.Open(plan.target);
        return true;
    case CToolLaunch::Program: {
        const bool started = start ? start(plan.program, plan.arguments)
                                   : QProcess::startDetached(plan.program, plan.arguments);
        if (!started && prompt)
            prompt->MessageBox(QStringLiteral("The program \"%1\" could not be started.").arg(plan.program),
                               MB_OK | MB_ICONEXCLAMATION);
        return started;
    }
    case CToolLaunch::Failed:
        if (prompt)
            prompt->MessageBox(plan.message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return false;
}
