#pragma once
// One column of a list's table of columns: its title, the width of the lists'
// original small-font layout, what its cells usually show at their widest (from
// which its width on a first start is made, columnwidths.h), and what it shows,
// sorts by and exports of a record. The lists, their sorting, their export to
// CSV and the printout read a column from here and nowhere else.

#include <QString>
#include <QStringList>

#include <span>

class CTickerObj;
class CTimeTexts;

struct CListColumn {
    const char16_t* title;
    int defaultWidth;
    // The widest texts a cell usually shows, one per line.
    const char16_t* widest = u"";
    // Cells show a date and time in the user's locale.
    bool dateTime = false;
    // The text runs from the left (the first column's always does).
    bool left = false;
    // The cell's text. The number formats go through the record's buffer, so the
    // record is not const; times, when given, holds the dates of one pass.
    QString (*text)(CTickerObj& record, CTimeTexts* times) = nullptr;
    // -1, 0 or 1, low to high; none leaves every pair equal.
    int (*order)(const CTickerObj& a, const CTickerObj& b) = nullptr;
    // Appends to keys a key that orders as order does when compared as plain text;
    // made once per row when a list of many rows is sorted.
    void (*sortKey)(const CTickerObj& record, QString& keys) = nullptr;
    // Sort direction 0 goes from high to low (the tickers: Z to A), 1 the other way.
    bool highFirst = false;
    // The value in the export's locale-free forms (csvwriter.h).
    QString (*csv)(const CTickerObj& record) = nullptr;
    // The row painter's rules: gains green and losses red in this column, and
    // its text picks the row's change icon ("+" up, "-" down).
    bool gainLoss = false;
    bool changeIcon = false;
    // Shown as soon as a record is added, before its first quote.
    bool beforeQuote = false;
    // The settings entry of its width; none: "Column n" by its place. A table
    // that may grow names every column's entry, so a column added later keeps
    // its width under its own name and the others keep theirs.
    const char16_t* widthKey = nullptr;
};

// The widest usual texts of the kinds of cell the lists share (a ticker may carry
// its market, as Seoul's six digits do).
inline constexpr const char16_t* kWidestMoney = u"$ 99999999.99";
inline constexpr const char16_t* kWidestPrice = u"99999999.99";
inline constexpr const char16_t* kWidestChange = u"+9999.99\n-9999.99";
inline constexpr const char16_t* kWidestShares = u"999999\n99999.5";
inline constexpr const char16_t* kWidestTicker = u"MSFT.DE\nBRK.B\n005930.KS";
inline constexpr const char16_t* kWidestVolume = u"999,999,999";

// -1, 0 or 1: a below b, equal, above.
int Ascending(double a, double b);

// The change as "%.2f", with "+" in front when it is greater than 0: the lists'
// "Change" columns.
QString SignedChangeText(CTickerObj& record);

// The text of column for record; a column outside the table gives the empty text.
QString CellText(std::span<const CListColumn> columns, CTickerObj& record, int column,
                 CTimeTexts* times = nullptr);

// Whether direction sorts column low to high: direction 0 does unless the column
// goes high first.
inline bool SortsAscending(const CListColumn& column, int direction) {
    return (direction == 0) != column.highFirst;
}

// -1, 0 or 1 for a and b by column in direction. A column outside the table or
// without an order makes every pair equal.
// Inline: the sorts call it for every pair.
inline int CompareByColumn(std::span<const CListColumn> columns, const CTickerObj* a, const CTickerObj* b,
                           int column, int direction) {
    if (column < 0 || size_t(column) >= columns.size() || !columns[size_t(column)].order)
        return 0;
    const CListColumn& c = columns[size_t(column)];
    const int r = c.order(*a, *b);
    return SortsAscending(c, direction) ? r : -r;
}

// Bit n set: column n is coloured as gains and losses.
unsigned GainLossColumns(std::span<const CListColumn> columns);
// The column whose text picks the change icon, -1 when none does.
int ChangeIconColumn(std::span<const CListColumn> columns);

// The titles, and the export's fields of a record, column by column.
QStringList ColumnTitles(std::span<const CListColumn> columns);
QStringList CsvFields(std::span<const CListColumn> columns, const CTickerObj& record);
