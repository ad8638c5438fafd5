#pragma once
// "Export to CSV..." of the portfolio and history windows: asks where to write
// through the prompt service (a save dialog on the document's folder, proposing
// the document's title with .csv, filter "CSV Files (*.csv)"), then replaces that
// file atomically. A failed export leaves an older file as it was and tells the
// user the cause.

#include <QByteArray>
#include <QString>

#include <vector>

class CAccountDoc;
class CListCtrl;
class CTickerObj;
class IPrompt;

// The proposed file name: the title without the characters a file name cannot
// or should not hold, then ".csv". "History: Retire" gives "History Retire.csv".
QString CsvExportFileName(const QString& title);

// The records the list's rows point to, top to bottom: what the window shows.
std::vector<const CTickerObj*> RowRecords(const CListCtrl& list);

// Asks for the path and writes csv there; true when the file was written, false
// when the user cancelled or the write failed (the failure was shown).
bool ExportCsv(IPrompt& prompt, const CAccountDoc& doc, const QByteArray& csv);
