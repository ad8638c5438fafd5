#pragma once
// The kinds of history entry, one row each: the code the file stores, the name
// the lists show, the words an imported file names it by and what the figures
// count it as. The Other Entry dialog, History, the import and the figures all
// read this table, so a new kind is one row here.

#include <QList>
#include <QString>

#include <vector>

// What the performance figures make of an entry.
enum class EntryFigure {
    Bought,   // shares bought at the purchase price
    Sold,     // shares sold at the sale price
    Split,    // shares multiplied, no money
    Dividend, // the booked amount, paid by a holding
    Interest, // the booked amount, paid on cash
    CashMove, // the booked amount, money into (or out of) the account
};

// One group of words an import's type text may use; groups are tried in rank
// order over all kinds, the first that fits names the kind.
struct EntryImportWords {
    int rank = 0;
    bool withdrawal = false; // money goes out of the account
    QList<QString> within;   // the type text contains one of these
    QList<QString> exact;    // the type text is one of these
};

struct EntryType {
    int code = 0; // stored in the file: 0 to 5 today
    QString name; // "Purchase", ... "Other"
    QString one;  // the import's summary: "1 purchase"
    QString many; // "3 purchases"
    EntryFigure figure = EntryFigure::CashMove;
    bool cash = false;    // History's Total is the booked amount, not price x shares
    int summaryOrder = 0; // where the import's summary counts it
    std::vector<EntryImportWords> words;
};

// Every kind, by code from 0 without gaps.
const std::vector<EntryType>& EntryTypes();
// The kind of a stored code, none for a code no kind has.
const EntryType* EntryTypeOf(int code);
