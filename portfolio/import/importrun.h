#pragma once
// The booking of an import: each row of the table in the order of its dates (a
// file's order within one day), through the same bookkeeping as the portfolio's
// dialogs, with the same limits, and what each row booked or why it could not.

#include "importsettings.h"

#include <QString>

#include <optional>
#include <vector>

class CUserObj;

struct ImportRowOutcome {
    int line = 0;
    std::optional<ImportKind> booked; // none: left out
    QString text;                     // what it booked, or why it was left out
    // Equal to an entry already in the history: left out unless the settings book it again.
    bool alreadyBooked = false;
};

struct ImportOutcome {
    // In the order of the file.
    std::vector<ImportRowOutcome> rows;
    // A purchase found its ticker already held (before it or bought earlier in the
    // file): the consolidation question applies.
    bool purchaseOfHeldTicker = false;
    // Why the whole file cannot be read (a quote never closed); nothing is booked then.
    QString refusal;

    int BookedCount() const;
    int BookedCount(ImportKind kind) const;
    // Rows left out as already booked.
    int AlreadyBookedCount() const;
    // "Booked 5 of 7 rows:" with a line per kind booked ("3 purchases"), then
    // "Left out 2 rows:" and a line per row left out ("Line 4: no symbol").
    QString Summary() const;
};

// The longest ticker the portfolio's dialogs can sell or split.
constexpr int kImportMaxTickerLength = 10;
// Dates later than this many days after today are refused.
constexpr int kImportMaxDaysAhead = 7;

// Books every row it can into account. consolidate: a purchase of a ticker
// already held merges into it, as answering Yes in the purchase dialog.
// today: the date of rows when no column holds dates.
ImportOutcome RunImport(CUserObj& account, const CsvImportTable& table, const CsvImportSettings& settings,
                        bool consolidate, const COleDateTime& today);
