#pragma once
// The start's own clock, for the start-up benchmark: while TAVINEL_STARTUP_REPORT names a file,
// each step of the start notes its name with the wall and processor time reached; the report
// writes them below its line. Without the variable a step only looks at a flag read once.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The moment on clock (CLOCK_MONOTONIC, CLOCK_PROCESS_CPUTIME_ID) in nanoseconds.
qint64 StartupClockNs(clockid_t clock);

// name must outlive the start (a literal).
void NoteStartupStep(const char* name);
// One line a step: its name, the moment reached on the monotonic clock and the processor time used
// so far (every thread's, the loader's included), both in nanoseconds.
QByteArray StartupStepLines();
