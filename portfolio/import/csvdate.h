#pragma once
// Trade dates as exports write them: ISO (2024-03-15), US (3/15/2024) and
// European (15.03.2024 or 15/03/2024). A time after the date (10:30, 4:00PM,
// T10:30:00Z) and an "as of" date after it are passed over; any other text after
// the date makes it no date.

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

// The same guess over cells given one at a time.
class CsvDateFormTally {
public:
    void Add(const QString& cell);
    CsvDateForm Form() const;

private:
    int m_iso = 0;
    int m_us = 0;
    int m_european = 0;
    int m_dotted = 0;
    int m_either = 0;
};
