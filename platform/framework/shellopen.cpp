#include "shellopen.h"

#include <QDesktopServices>
#include <QUrl>

void CDesktopShell::Open(const QString& target) {
    const QUrl url = QUrl::fromUserInput(target);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}
