#pragma once
// The command-line habits every program shares. Standard output carries what was asked for
// (--help, --version, the program's own output) and is checked before the program ends: a write
// that fails is a failure. Standard error carries "<program>: ..." lines and the short use.

#include <QString>
#include <QStringList>

namespace Cli {

inline constexpr int kOk = 0;
inline constexpr int kFailure = 1; // something the program tried did not work
inline constexpr int kUsage = 2;   // the command line itself was wrong

// What --help or --version asks for, found before the program starts anything (a window, a
// socket, a file): the first of them before "--" counts.
enum class Request { Run, Help, Version };
Request EarlyRequest(int argc, char** argv);

// A program's texts: the help (on standard output for --help) and the short use (on standard
// error after a wrong command line), each ending in a line end.
struct Texts {
    const char* program;
    const char* use;
    const char* help;
};

// Prints the help or "<program> <version>" and returns what the program exits with.
int Answer(const Texts& texts, Request request);

// "<program>: <message>", the short use and where the help is; returns kUsage.
int WrongUsage(const Texts& texts, const QString& message);

// "<program>: <message>" on standard error.
void Say(const char* program, const QString& message);

// Flushes standard output. When it cannot be written (now or by an earlier write), says
// "<program>: cannot write: <reason>" and returns kFailure; otherwise returns rc.
int Finish(const char* program, int rc);

// The version every program reports.
const char* Version();

} // namespace Cli
