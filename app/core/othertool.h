#pragma once
// The user's other tool (View menu): the "Command" setting is a program with
// its arguments, split as a shell splits words but never run by a shell, so
// the text cannot chain further commands; a document or web address is
// opened with the desktop's handler; "Calc.exe" starts the desktop's
// calculator.

#include <QString>
#include <QStringList>

#include <functional>

struct CToolLaunch {
    enum Kind {
        None,    // empty command: nothing to do
        Program, // start program with arguments
        Open,    // open target with the desktop's handler
        Failed,  // nothing can be started; message says why
    };
    Kind kind = None;
    QString program;
    QStringList arguments;
    QString target; // Open: a path or an address
    QString message;
};

// Splits text into words as a POSIX shell does (blanks separate, '...' and
// "..." quote, a backslash escapes), with no expansion of any kind.
QStringList SplitShellWords(const QString& text);

// Finds a program by name on PATH (or checks a path); empty when not found.
using ProgramFinder = std::function<QString(const QString& name)>;
QString FindProgramOnPath(const QString& name);

// The calculators looked for in place of "Calc.exe", in order.
QStringList CalculatorPrograms();

CToolLaunch PlanToolCommand(const QString& command, const ProgramFinder& find = FindProgramOnPath);

class IShellOpen;
class IPrompt;

// Carries out a plan: a program starts detached, a target opens through
// shell, a failure is shown through prompt. Returns whether something started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
bool RunToolCommand(const CToolLaunch& plan, IShellOpen& shell, IPrompt* prompt,
                    const ProgramStarter& start = {});
