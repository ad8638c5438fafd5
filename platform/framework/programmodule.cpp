#include "programmodule.h"

#include <QCoreApplication>
#include <QLibrary>

QFunctionPointer ResolveProgramModule(QLibrary& library, const QString& name, const char* entry,
                                      QString* error) {
    library.setFileName(QCoreApplication::applicationDirPath() + u'/' + name);
    QFunctionPointer function = library.load() ? library.resolve(entry) : nullptr;
    if (!function && error)
        *error = library.errorString();
    return function;
}
