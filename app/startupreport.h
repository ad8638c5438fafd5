#pragma once
// For the start-up benchmark: when TAVINEL_STARTUP_REPORT names a file, the
// program writes the moment its main window was first painted (the system's
// monotonic clock, in nanoseconds) and whether the web engine is loaded, then
// quits. Without the variable nothing happens.

class QWidget;

void ArmStartupReport(QWidget* mainWindow);
