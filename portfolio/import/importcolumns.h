#pragma once
// Which column of an export holds what, guessed from its header in English,
// German, French, Dutch, Spanish and Italian, and what a type column's wording
// books.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

enum class ImportRole {
    Date,
    Type,
    Symbol,
    Quantity,
    Price,
    Commission,
    Amount,
    Company,
    Comment,
    Tax,
    Currency,
    SaleDate,
    Profit,
};
constexpr int kImportRoleCount = 13;

// The columns of each role: one at most, except commission and tax, whose
// columns are summed (a broker's "Commission" and "Fees").
struct ImportColumns {
    std::array<QList<int>, kImportRoleCount> of;

    // The first column of the role, -1 for none.
    int Column(ImportRole role) const { return of[size_t(role)].isEmpty() ? -1 : of[size_t(role)].front(); }
    const QList<int>& Columns(ImportRole role) const { return of[size_t(role)]; }
    // The role's only column (-1: none).
    void Set(ImportRole role, int column) {
        of[size_t(role)].clear();
        if (column >= 0)
            of[size_t(role)] << column;
    }
    bool operator==(const ImportColumns&) const = default;
};

// Whether a role takes any number of columns.
bool IsSummedRole(ImportRole role);

// The canonical header of a role: "Date", "Type", "Symbol", "Quantity", "Price",
// "Commission", "Amount", "Company", "Comment", "Tax", "Currency", "Sale Date",
// "Profit".
QString ImportRoleName(ImportRole role);
// The role of a canonical name (any case), none for another text.
std::optional<ImportRole> ImportRoleOf(const QString& name);
// "Date, Type, ..., Profit": the names of every role.
QString ImportRoleNames();

// Each role's column from the header's wording: the canonical names, their
// common synonyms in the six languages ("Action", "Ticker", "Shares", "Fee",
// "Stück", "Kurs", "Montant", ...) and headers that contain them ("Trade Date",
// "Net Amount"); a column serves one role, a role takes the first column that
// fits (commission and tax every one). The header of the program's own history
// export maps as that export means it.
ImportColumns GuessImportColumns(const QStringList& header);
// How many roles the header maps: the header of a file is the line that maps most.
int MappedRoleCount(const ImportColumns& columns);

// What a row books: the entry types of the history, by their stored codes
// (entrytypes.h; a kind with no name here is ImportKind(code)).
enum class ImportKind { Purchase = 0, Sale = 1, Split = 2, Interest = 3, Dividend = 4, Other = 5 };
// The kind a type text names ("Buy", "Bought", "Sell", "Sold", "Dividend",
// "Interest", "Split", reinvestments, deposits and withdrawals, the history's own
// type names, and the same in the five other languages: "Kauf", "Vente",
// "Verkoop", ...), none for a text that names no kind. withdrawal: money goes out
// of the account.
std::optional<ImportKind> ImportKindOf(const QString& type, bool* withdrawal = nullptr);
// "Purchase", "Sale", "Split", "Interest", "Dividend", "Other", and back (any case).
QString ImportKindName(ImportKind kind);
std::optional<ImportKind> ImportKindNamed(const QString& name);
