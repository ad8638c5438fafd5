#include "shellopen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

void CDesktopShell::Open(const QString& target) {
    const QUrl url = QUrl::fromUserInput(target);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

bool CDesktopShell::HasWebBrowser() const {
    return WebBrowserSetUp(
        [](const char* name) { return qEnvironmentVariable(name); },
        [] {
            QProcess query;
            query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                     QStringLiteral("x-scheme-handler/https")});
            if (!query.waitForFinished(5000)) {
                query.kill();
                query.waitForFinished(1000);
                return QString();
            }
            return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
        },
        [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); });
}

bool WebBrowserSetUp(const std::function<QString(const char*)>& environment,
                     const std::function<QString()>& desktopDefault,
                     const std::function<bool(const QString&)>& onPath) {
    if (!environment("BROWSER").trimmed().isEmpty())
        return true;
    if (!desktopDefault().isEmpty())
        return true;
    // The browsers the desktop's handler tries when the desktop names none.
    static const char* const kFallbacks[] = {
        "x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium", "google-chrome", "epiphany",
        "konqueror",     "falkon",      "links2",  "elinks",      "links",    "lynx",          "w3m"};
    for (const char* program : kFallbacks) {
        if (onPath(QString::fromLatin1(program)))
            return true;
    }
    return false;
}
