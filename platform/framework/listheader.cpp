#include "listheader.h"

#include <QStyleOptionHeader>

CListHeader::CListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

int CListHeader::LabelRoom(int width, bool sortIndicator) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(0, 0, width, qMax(height(), sizeHint().height()));
    opt.sortIndicator = sortIndicator ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    return style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
}

int CListHeader::WidthFor(const QString& title) const {
    // The style's label is the section less fixed margins: measure them once on a wide section.
    constexpr int kWide = 1000;
    const int margins = kWide - LabelRoom(kWide, true);
    return fontMetrics().horizontalAdvance(title) + margins + 1;
}

QString CListHeader::ShownTitle(int logicalIndex, Qt::Alignment* alignment) const {
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    Qt::Alignment align = defaultAlignment();
    if (model()) {
        const QVariant a = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        if (a.isValid())
            align = Qt::Alignment(a.toInt());
    }
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    const int room = LabelRoom(sectionSize(logicalIndex), sorted);
    QString shown = title;
    if (fontMetrics().horizontalAdvance(title) > room) {
        shown = fontMetrics().elidedText(title, Qt::ElideRight, qMax(0, room));
        if (shown.isEmpty() && !title.isEmpty())
            shown = title.left(1);
        align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    }
    if (alignment)
        *alignment = align;
    return shown;
}

void CListHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    Qt::Alignment align;
    option->text = ShownTitle(logicalIndex, &align);
    option->textAlignment = align;
    if (auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option))
        v2->textElideMode = Qt::ElideNone; // already fitted
}
