#include "browserengine.h"

#include <QCoreApplication>
#include <QLibrary>

#include <unistd.h>

namespace {

BrowserControlFactory& Factory() {
    static BrowserControlFactory factory;
    return factory;
}

QLibrary& EngineLibrary() {
    static QLibrary library;
    return library;
}

CreateBrowserControlFunction LoadEngine(QString* error) {
    static CreateBrowserControlFunction create = nullptr;
    if (create)
        return create;
    SetBrowserSandboxEnvironment();
    QLibrary& library = EngineLibrary();
    library.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/tavinel_webengine"));
    if (!library.load()) {
        if (error)
            *error = library.errorString();
        return nullptr;
    }
    create = reinterpret_cast<CreateBrowserControlFunction>(library.resolve(kCreateBrowserControlSymbol));
    if (!create && error)
        *error = library.errorString();
    return create;
}

} // namespace

void PrepareBrowserEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void SetBrowserSandboxEnvironment() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

IBrowserControl* CreateBrowserControl(QWidget* parent, IBrowserEvents* events, QString* error) {
    if (Factory())
        return Factory()(parent, events);
    QString why;
    CreateBrowserControlFunction create = LoadEngine(&why);
    if (!create) {
        if (error)
            *error = why;
        return nullptr;
    }
    return create(parent, events);
}

void SetBrowserControlFactory(BrowserControlFactory factory) {
    Factory() = std::move(factory);
}

bool IsBrowserEngineLoaded() {
    return EngineLibrary().isLoaded();
}
