#pragma once
// Column widths and sort settings of a list, kept under one settings section
// ("Settings\Stock View" for portfolios, "Settings\Stock Watch" for watch lists):
// "Column 1".."Column n" (widths of columns 0..n-1), "Sort" (the sort column) and
// "Sort Direction" (the flag shared by every window of the kind). Widths and the
// sort column are written when a window closes, the direction at every click.

#include "listcolumn.h"

#include <QFont>
#include <QList>
#include <QString>

#include <span>
#include <vector>

class CListCtrl;
class CProfile;

class CListSettings {
public:
    CListSettings(CProfile& profile, const QString& section) : m_profile(profile), m_strSection(section) {}

    // A width never stored is its default times defaultScale; stored widths are the user's.
    std::vector<int> LoadWidths(const std::vector<int>& defaults, double defaultScale = 1.0) const;
    // The same with the defaults of a column table (each column's defaultWidth).
    template <typename Columns>
    std::vector<int> LoadWidthsOf(const Columns& columns, double defaultScale = 1.0) const {
        std::vector<int> defaults;
        for (const auto& c : columns)
            defaults.push_back(c.defaultWidth);
        return LoadWidths(defaults, defaultScale);
    }
    // The list's current widths of columns 0..count-1.
    void SaveWidths(const CListCtrl& list, int count);
    void SaveWidths(const std::vector<int>& widths);

    int LoadSort() const;
    void SaveSort(int column);
    int LoadSortDirection() const; // default 1
    void SaveSortDirection(int direction);

    const QString& Section() const { return m_strSection; }

private:
    CProfile& m_profile;
    QString m_strSection;
};

// The columns of a column table with their widths, right-aligned but for
// leftColumn.
void InsertListColumns(CListCtrl& list, std::span<const CListColumn> columns, const std::vector<int>& widths,
                       int leftColumn = -1);
// The default widths are pixels of a small dialog font whose digits are 6 pixels wide;
// this is how much wider the digits of font are (never less than 1), so that money
// columns fit on a first start. Without an argument: the application's font.
double DefaultWidthScale(const QFont& font);
double DefaultWidthScale();
// Default widths as a list of this font shows them (what LoadWidths gives when nothing is stored).
QList<int> ScaledDefaultWidths(const QList<int>& widths, double scale = DefaultWidthScale());

// A click on the header of column: the same column inverts the direction, another
// one becomes the sort column with direction 0.
void ClickSortColumn(int column, int& sortColumn, int& direction);
