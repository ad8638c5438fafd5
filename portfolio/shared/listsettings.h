#pragma once
// Column widths and sort settings of a list, kept under one settings section
// ("Settings\Stock View" for portfolios, "Settings\Stock Watch" for watch lists):
// "Column 1".."Column n" (widths of columns 0..n-1), "Sort" (the sort column) and
// "Sort Direction" (the flag shared by every window of the kind). Widths and the
// sort column are written when a window closes, the direction at every click.

#include "listcolumn.h"

#include <QString>

#include <span>
#include <vector>

class CListCtrl;
class CProfile;

class CListSettings {
public:
    CListSettings(CProfile& profile, const QString& section) : m_profile(profile), m_strSection(section) {}

    // A width never stored is its default; stored widths are the user's.
    std::vector<int> LoadWidths(const std::vector<int>& defaults) const;
    // The list's current widths of columns 0..count-1.
    void SaveWidths(const CListCtrl& list, int count);
    void SaveWidths(const std::vector<int>& widths);
    // The same under the entries the columns name (CListColumn::widthKey).
    std::vector<int> LoadWidths(std::span<const CListColumn> columns, const std::vector<int>& defaults) const;
    void SaveWidths(std::span<const CListColumn> columns, const std::vector<int>& widths);

    int LoadSort() const;
    void SaveSort(int column);
    int LoadSortDirection() const; // default 1
    void SaveSortDirection(int direction);

    const QString& Section() const { return m_strSection; }

private:
    CProfile& m_profile;
    QString m_strSection;
};

// The columns of a column table with their widths, aligned as the table says.
void InsertListColumns(CListCtrl& list, std::span<const CListColumn> columns, const std::vector<int>& widths);
// A click on the header of column: the same column inverts the direction, another
// one becomes the sort column with direction 0.
void ClickSortColumn(int column, int& sortColumn, int& direction);
// The order a sort column shows: the direction flag sorts a column that goes
// high first (the tickers) A to Z while it is 1, every other column low to high
// while it is 0.
Qt::SortOrder SortOrderOf(const CListColumn& column, int direction);
// The header's sort indicator on the list's sort column of columns.
void ShowSortColumn(CListCtrl& list, std::span<const CListColumn> columns, int column, int direction);
