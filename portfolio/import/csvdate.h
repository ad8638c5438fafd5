#pragma once
// Trade dates as exports write them: ISO (2024-03-15), US (3/15/2024) and
// European (15.03.2024 or 15/03/2024), a time after the date ignored.

#include "oledatetime.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class CsvDateForm { Iso, Us, European };

// "ISO (YYYY-MM-DD)", "US (MM/DD/YYYY)", "European (DD.MM.YYYY)"
QString CsvDateFormName(CsvDateForm form);

// The date in text read in form; a date that starts with a four-digit year reads
// as ISO whatever the form. Two-digit years are 1970 to 2069.
std::optional<COleDateTime> ParseCsvDate(const QString& text, CsvDateForm form);

// The form that reads the cells: a day above 12 in first place says European, in
// second place US; four-digit years first say ISO; dates that read either way
// are European with dots, US otherwise.
CsvDateForm GuessDateForm(const QStringList& cells);
