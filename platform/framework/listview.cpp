#include "listview.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

CListView::CListView(QWidget* parent) : CView(parent), m_pList(new CListCtrl(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    setFocusProxy(m_pList);
    m_pList->SetOwner(this);
}

CListView::~CListView() {
    m_pList->SetOwner(nullptr);
}

QSize CListView::GetInitialSize(const QSize& area) const {
    constexpr int kFewRows = 6;
    const CListCtrl& list = GetListCtrl();
    int columns = 0;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        columns += list.GetColumnWidth(c);
    const int frame = 2 * list.frameWidth();
    const int scrollBar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    const int least = frame + list.header()->sizeHint().height() + kFewRows * list.GetRowHeight();
    return QSize(columns + frame + scrollBar, qMax(least, area.height() * 3 / 5));
}

void CListView::DrawItem(const DRAWITEMSTRUCT& dis) {
    CListCtrl& list = *dis.pList;
    QPainter* p = dis.pDC;
    const bool selected = dis.itemState & ODS_SELECTED;
    p->fillRect(dis.rcItem, selected ? list.palette().color(QPalette::Highlight) : list.GetBkColor());
    p->setPen(selected ? list.palette().color(QPalette::HighlightedText) : list.GetTextColor());
    int x = dis.rcItem.left();
    for (int col = 0; col < list.GetColumnCount(); ++col) {
        int format = LVCFMT_LEFT;
        int width = 0;
        list.GetColumn(col, &format, &width);
        const QRect cell(x + 2, dis.rcItem.top(), width - 4, dis.rcItem.height());
        const Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                    : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
        p->drawText(cell, int(align | Qt::AlignVCenter | Qt::TextSingleLine), list.ItemText(dis.itemID, col));
        x += width;
    }
}
