#include "userlocale.h"

#include "numberformat.h"

#include <QLocale>

#include <clocale>

void SetUserLocale() {
    std::setlocale(LC_ALL, "");
    const QLocale user = QLocale::system();
    QLocale::setDefault(user);
    CNumberFormat::SetFromLocale(user);
}
