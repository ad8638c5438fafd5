#pragma once
// Which column of an export holds what, guessed from its header, and what a
// type column's wording books.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

enum class ImportRole { Date, Type, Symbol, Quantity, Price, Commission, Amount, Company, Comment };
constexpr int kImportRoleCount = 9;

// The column of each role, -1 for none.
using ImportColumns = std::array<int, kImportRoleCount>;

// The canonical header of a role: "Date", "Type", "Symbol", "Quantity", "Price",
// "Commission", "Amount", "Company", "Comment".
QString ImportRoleName(ImportRole role);
// The role of a canonical name (any case), none for another text.
std::optional<ImportRole> ImportRoleOf(const QString& name);

// Each role's column from the header's wording: the canonical names, their
// common synonyms ("Action", "Ticker", "Shares", "Fee", "Name", ...) and
// headers that contain them ("Trade Date", "Net Amount"); a column serves one
// role, a role takes the first column that fits.
ImportColumns GuessImportColumns(const QStringList& header);

// What a row books: the entry types of the history.
enum class ImportKind { Purchase, Sale, Split, Interest, Dividend, Other };
// The kind a type text names ("Buy", "Bought", "Sell", "Sold", "Dividend",
// "Interest", "Split", deposits and withdrawals, the history's own type names),
// none for a text that names no kind. withdrawal: money goes out of the account.
std::optional<ImportKind> ImportKindOf(const QString& type, bool* withdrawal = nullptr);
