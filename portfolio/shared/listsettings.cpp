#include "listsettings.h"

#include "listctrl.h"
#include "profile.h"

namespace portfolio {
namespace {

QString ColumnEntry(int index) {
    return QStringLiteral("Column ") + QString::number(index + 1);
}

QString ColumnEntryOf(std::span<const CListColumn> columns, size_t index) {
    if (index < columns.size() && columns[index].widthKey)
        return QString::fromUtf16(columns[index].widthKey);
    return ColumnEntry(int(index));
}

} // namespace
} // namespace portfolio

std::vector<int> CListSettings::LoadWidths(const std::vector<int>& defaults) const {
    std::vector<int> widths;
    widths.reserve(defaults.size());
    for (size_t i = 0; i < defaults.size(); ++i)
        widths.push_back(m_profile.GetProfileInt(m_strSection, portfolio::ColumnEntry(int(i)), defaults[i]));
    return widths;
}

void CListSettings::SaveWidths(const CListCtrl& list, int count) {
    std::vector<int> widths;
    for (int i = 0; i < count; ++i)
        widths.push_back(list.GetColumnWidth(i));
    SaveWidths(widths);
}

void CListSettings::SaveWidths(const std::vector<int>& widths) {
    for (size_t i = 0; i < widths.size(); ++i)
        m_profile.WriteProfileInt(m_strSection, portfolio::ColumnEntry(int(i)), widths[i]);
}

std::vector<int> CListSettings::LoadWidths(std::span<const CListColumn> columns,
                                           const std::vector<int>& defaults) const {
    std::vector<int> widths;
    widths.reserve(defaults.size());
    for (size_t i = 0; i < defaults.size(); ++i)
        widths.push_back(
            m_profile.GetProfileInt(m_strSection, portfolio::ColumnEntryOf(columns, i), defaults[i]));
    return widths;
}

void CListSettings::SaveWidths(std::span<const CListColumn> columns, const std::vector<int>& widths) {
    for (size_t i = 0; i < widths.size(); ++i)
        m_profile.WriteProfileInt(m_strSection, portfolio::ColumnEntryOf(columns, i), widths[i]);
}

int CListSettings::LoadSort() const {
    return m_profile.GetProfileInt(m_strSection, QStringLiteral("Sort"), 0);
}

void CListSettings::SaveSort(int column) {
    m_profile.WriteProfileInt(m_strSection, QStringLiteral("Sort"), column);
}

int CListSettings::LoadSortDirection() const {
    return m_profile.GetProfileInt(m_strSection, QStringLiteral("Sort Direction"), 1);
}

void CListSettings::SaveSortDirection(int direction) {
    m_profile.WriteProfileInt(m_strSection, QStringLiteral("Sort Direction"), direction);
}

void ClickSortColumn(int column, int& sortColumn, int& direction) {
    if (column == sortColumn) {
        direction = direction ? 0 : 1;
    } else {
        sortColumn = column;
        direction = 0;
    }
}

void InsertListColumns(CListCtrl& list, std::span<const CListColumn> columns,
                       const std::vector<int>& widths) {
    for (int c = 0; c < int(columns.size()); ++c)
        list.InsertColumn(c, QString::fromUtf16(columns[size_t(c)].title),
                          columns[size_t(c)].left ? LVCFMT_LEFT : LVCFMT_RIGHT, widths[size_t(c)]);
}

Qt::SortOrder SortOrderOf(const CListColumn& column, int direction) {
    return SortsAscending(column, direction) ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void ShowSortColumn(CListCtrl& list, std::span<const CListColumn> columns, int column, int direction) {
    // A stored column the table no longer has sorts nothing; its indicator
    // follows the numbers' rule.
    const CListColumn unknown{};
    const bool known = column >= 0 && size_t(column) < columns.size();
    list.SetSortIndicator(column, SortOrderOf(known ? columns[size_t(column)] : unknown, direction));
}
