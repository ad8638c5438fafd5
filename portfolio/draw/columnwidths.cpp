#include "columnwidths.h"

#include "imagelist.h"
#include "listctrl.h"
#include "oledatetime.h"
#include "rowpainter.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace portfolio {
namespace {

// The width of the widest text in the font. The widths are remembered per font: every
// window of a kind measures the same texts, and laying them out is most of what making
// a window's list costs.
int WidestAdvance(const QFont& font, const QStringList& texts) {
    static QHash<QString, QHash<QString, int>> s_known;
    QHash<QString, int>& known = s_known[font.key()];
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& t : texts) {
        auto it = known.constFind(t);
        if (it == known.constEnd())
            it = known.insert(t, fm.horizontalAdvance(t));
        widest = std::max(widest, *it);
    }
    return widest;
}

QStringList DateTimeTexts() {
    // Every month (names and digits differ in width), morning and evening.
    QStringList texts;
    for (int month = 1; month <= 12; ++month) {
        for (int hour : {10, 22})
            texts << COleDateTime(2028, month, 28, hour, 58, 58).Format();
    }
    return texts;
}

// What a list's default widths depend on beside its column table: fonts, style, icon, locale.
struct SWidthsKey {
    const CListColumn* columns;
    size_t count;
    QFont font;
    QFont headerFont;
    quintptr style;
    int icon;
    QLocale locale;
    bool operator==(const SWidthsKey&) const = default;
};

size_t qHash(const SWidthsKey& key, size_t seed = 0) {
    return qHashMulti(seed, quintptr(key.columns), key.count, key.font, key.headerFont, key.style, key.icon,
                      key.locale);
}

} // namespace
} // namespace portfolio

int DefaultColumnWidth(const CListColumn& column, int index, const CListCtrl& list) {
    QStringList texts = QString::fromUtf16(column.widest).split(u'\n', Qt::SkipEmptyParts);
    if (column.dateTime)
        texts << portfolio::DateTimeTexts();
    const int text = portfolio::WidestAdvance(list.font(), texts);
    int cell = text + CRowPainter::kCellMargin;
    if (index == 0) {
        const int icon = list.GetImageList() ? list.GetImageList()->GetImageSize().width() : 0;
        cell = icon + text + CRowPainter::kLabelMargin;
    }
    const int title = list.HeaderWidthFor(QString::fromUtf16(column.title));
    return std::max({column.defaultWidth, title, text > 0 ? cell : 0});
}

std::vector<int> DefaultColumnWidths(std::span<const CListColumn> columns, const CListCtrl& list) {
    // Every window of a kind asks the same: measured once.
    static QHash<portfolio::SWidthsKey, std::vector<int>> s_known;
    const portfolio::SWidthsKey key{columns.data(),
                                    columns.size(),
                                    list.font(),
                                    list.header()->font(),
                                    quintptr(list.style()),
                                    list.GetImageList() ? list.GetImageList()->GetImageSize().width() : 0,
                                    QLocale()};
    if (auto it = s_known.constFind(key); it != s_known.constEnd())
        return *it;
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        widths.push_back(DefaultColumnWidth(columns[i], int(i), list));
    s_known.insert(key, widths);
    return widths;
}
