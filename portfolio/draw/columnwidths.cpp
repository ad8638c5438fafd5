#include "columnwidths.h"

#include "imagelist.h"
#include "listctrl.h"
#include "oledatetime.h"
#include "rowpainter.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace portfolio {
namespace {

QString Widest(const QFontMetrics& fm, const QStringList& texts) {
    QString widest;
    for (const QString& t : texts) {
        if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest))
            widest = t;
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

} // namespace
} // namespace portfolio

int DefaultColumnWidth(const CListColumn& column, int index, const CListCtrl& list) {
    const QFontMetrics fm(list.font());
    QStringList texts = QString::fromUtf16(column.widest).split(u'\n', Qt::SkipEmptyParts);
    if (column.dateTime)
        texts << portfolio::DateTimeTexts();
    const int text = fm.horizontalAdvance(portfolio::Widest(fm, texts));
    int cell = text + CRowPainter::kCellMargin;
    if (index == 0) {
        const int icon = list.GetImageList() ? list.GetImageList()->GetImageSize().width() : 0;
        cell = icon + text + CRowPainter::kLabelMargin;
    }
    const int title = list.HeaderWidthFor(QString::fromUtf16(column.title));
    return std::max({column.defaultWidth, title, text > 0 ? cell : 0});
}

std::vector<int> DefaultColumnWidths(std::span<const CListColumn> columns, const CListCtrl& list) {
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        widths.push_back(DefaultColumnWidth(columns[i], int(i), list));
    return widths;
}
