#pragma once
// A module installed beside the program (the web engine, the sound players), loaded
// with its first use so that a start maps none of its libraries.

#include <QFunctionPointer>
#include <QString>

class QLibrary;

// Loads library as the module name beside the program and resolves its entry point;
// null, with the reason in error, when either fails.
QFunctionPointer ResolveProgramModule(QLibrary& library, const QString& name, const char* entry,
                                      QString* error);
