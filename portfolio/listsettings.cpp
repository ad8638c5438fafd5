#include "listsettings.h"

#include "listctrl.h"
#include "profile.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

int ScaledWidth(int width, double scale) {
    return int(std::lround(width * scale));
}

QString ColumnEntry(int index) {
    return QStringLiteral("Column ") + QString::number(index + 1);
}

} // namespace

std::vector<int> CListSettings::LoadWidths(const std::vector<int>& defaults, double defaultScale) const {
    std::vector<int> widths;
    widths.reserve(defaults.size());
    for (size_t i = 0; i < defaults.size(); ++i) {
        const int scaled = ScaledWidth(defaults[i], defaultScale);
        widths.push_back(m_profile.GetProfileInt(m_strSection, ColumnEntry(int(i)), scaled));
    }
    return widths;
}

double DefaultWidthScale(const QFont& font) {
    const double digit = QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
    return std::max(1.0, digit / 6.0);
}

QList<int> ScaledDefaultWidths(const QList<int>& widths, double scale) {
    QList<int> scaled;
    for (int w : widths)
        scaled << ScaledWidth(w, scale);
    return scaled;
}

double DefaultWidthScale() {
    return DefaultWidthScale(QGuiApplication::font());
}

void CListSettings::SaveWidths(const CListCtrl& list, int count) {
    std::vector<int> widths;
    for (int i = 0; i < count; ++i)
        widths.push_back(list.GetColumnWidth(i));
    SaveWidths(widths);
}

void CListSettings::SaveWidths(const std::vector<int>& widths) {
    for (size_t i = 0; i < widths.size(); ++i)
        m_profile.WriteProfileInt(m_strSection, ColumnEntry(int(i)), widths[i]);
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

void InsertListColumns(CListCtrl& list, std::span<const CListColumn> columns, const std::vector<int>& widths,
                       int leftColumn) {
    for (int c = 0; c < int(columns.size()); ++c)
        list.InsertColumn(c, QString::fromUtf16(columns[size_t(c)].title),
                          c == leftColumn ? LVCFMT_LEFT : LVCFMT_RIGHT, widths[size_t(c)]);
}
