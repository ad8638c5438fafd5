#include "browserengine.h"

#include "programmodule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

#include <unistd.h>

// Qt Gui's own setter, exported beside QOpenGLContext::globalShareContext(): what
// Qt::AA_ShareOpenGLContexts has it do when the application object is built. The
// attribute itself cannot be set later; the engine asks only for the context.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace browser {
namespace {

// The engine draws through graphics contexts shared with one global context and
// cannot do without it. Qt makes that context with the application object when
// asked to, which loads the whole OpenGL driver at every start; made here, just
// before the engine comes in, a start without a browser window never loads it.
void ShareGraphicsContexts() {
    if (QOpenGLContext::globalShareContext())
        return;
    // As Qt does: kept even when the driver refuses, and the engine then draws without it.
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    // Before the application object takes the platform with it.
    qAddPostRoutine([] {
        QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
}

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
    ShareGraphicsContexts();
    create = reinterpret_cast<CreateBrowserControlFunction>(ResolveProgramModule(
        EngineLibrary(), QStringLiteral("tavinel_webengine"), kCreateBrowserControlSymbol, error));
    return create;
}

} // namespace
} // namespace browser

void SetBrowserSandboxEnvironment() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

IBrowserControl* CreateBrowserControl(QWidget* parent, IBrowserEvents* events, QString* error) {
    if (browser::Factory())
        return browser::Factory()(parent, events);
    QString why;
    CreateBrowserControlFunction create = browser::LoadEngine(&why);
    if (!create) {
        if (error)
            *error = why;
        return nullptr;
    }
    return create(parent, events);
}

void SetBrowserControlFactory(BrowserControlFactory factory) {
    browser::Factory() = std::move(factory);
}

bool IsBrowserEngineLoaded() {
    return browser::EngineLibrary().isLoaded();
}
