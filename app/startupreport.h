#pragma once
// For the start-up benchmark: when TAVINEL_STARTUP_REPORT names a file, the
// program writes, at the moment its main window was first painted, one line:
// that moment (the system's monotonic clock, in nanoseconds), whether the web
// engine is loaded (0 or 1), whether a graphics driver is loaded (0 or 1), the
// peak memory so far in KB and the processor time used so far in ms (to 0.01 ms; all
// threads, the loader's included); below it, one line a step of the start
// (startupclock.h); then it quits. Without the variable nothing happens.

class QWidget;

void ArmStartupReport(QWidget* mainWindow);
