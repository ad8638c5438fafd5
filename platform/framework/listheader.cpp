#include "listheader.h"

#include <QFont>
#include <QHash>
#include <QStyleOptionHeader>

namespace platform {
namespace {

// What Qt's measure of a section reads: the title (the lists give no size, font or picture of
// their own), the header's font, the style, and whether a sort indicator may show.
struct SSectionKey {
    QString title;
    QFont font;
    quintptr style;
    bool sortIndicator;
    bool operator==(const SSectionKey&) const = default;
};

size_t qHash(const SSectionKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.title, key.font, key.style, key.sortIndicator);
}

} // namespace
} // namespace platform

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

QSize CListHeader::sectionSizeFromContents(int logicalIndex) const {
    static QHash<platform::SSectionKey, QSize> s_known;
    ensurePolished();
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    const platform::SSectionKey key{title, font(), quintptr(style()), isSortIndicatorShown()};
    auto it = s_known.constFind(key);
    if (it == s_known.constEnd())
        it = s_known.insert(key, QHeaderView::sectionSizeFromContents(logicalIndex));
    return *it;
}

void CListHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    Qt::Alignment align;
    option->text = ShownTitle(logicalIndex, &align);
    option->textAlignment = align;
    if (auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option))
        v2->textElideMode = Qt::ElideNone; // already fitted
}
