#pragma once
// The last trade times already written in the user's locale during one pass over
// a list's rows: many rows share one, and writing one in the locale is dear. The
// portfolio and stock watch lists use it for their "Last Trade Time" column.

#include "oledatetime.h"

#include <QHash>
#include <QString>

class CTimeTexts {
public:
    // when.Format(), made once per distinct value and status.
    const QString& Text(const COleDateTime& when);

private:
    QHash<quint64, QString> m_texts;
};
