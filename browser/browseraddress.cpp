#include "browseraddress.h"

bool CheckBrowserAddress(const QString& text, QUrl* url, QString* message) {
    const QString trimmed = text.trimmed();
    QUrl result;
    if (!trimmed.isEmpty())
        result = QUrl::fromUserInput(trimmed);
    const QString scheme = result.scheme().toLower();
    const bool allowed =
        trimmed.isEmpty() ||
        (result.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                              scheme == QLatin1String("file") || scheme == QLatin1String("about")));
    if (!allowed) {
        if (message)
            *message = QStringLiteral("The address \"%1\" cannot be opened in the browser. Only web "
                                      "(http, https), file and about addresses can be opened.")
                           .arg(trimmed);
        return false;
    }
    if (url)
        *url = result;
    if (message)
        message->clear();
    return true;
}
