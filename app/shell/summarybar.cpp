#include "summarybar.h"

#include "listctrl.h"

#include <QHeaderView>
#include <QVBoxLayout>

CSummaryBar::CSummaryBar(QWidget* parent)
    : QDockWidget(QStringLiteral("Summary"), parent), m_pList(new CListCtrl),
      m_painter(CRowPainter::kSummary) {
    setObjectName(QStringLiteral("SummaryBar"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);

    auto* inside = new QWidget;
    auto* layout = new QVBoxLayout(inside);
    // The list fills the bar, 2 pixels short of its left edge.
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(m_pList);
    setWidget(inside);

    m_pList->setObjectName(QStringLiteral("SummaryList"));
    m_pList->SetSingleSelection(true);
    m_pList->SetOwner(&m_painter);
    // 70 pixels each, or what the labels and a large sum need in the desktop's font.
    const QFontMetrics fm = m_pList->fontMetrics();
    const int labelWidth = qMax(kColumnWidth, fm.horizontalAdvance(QStringLiteral("Grand Total")) + 8);
    const int valueWidth = qMax(kColumnWidth, fm.horizontalAdvance(QStringLiteral("$ -888888.88")) + 12);
    m_pList->InsertColumn(0, QStringLiteral("Description"), LVCFMT_RIGHT, labelWidth);
    m_pList->InsertColumn(1, QStringLiteral("Profit/Loss"), LVCFMT_RIGHT, valueWidth);
    const int width = labelWidth + valueWidth + 2 + m_pList->frameWidth() * 2 +
                      m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    inside->setMinimumWidth(width);
}

CSummaryBar::~CSummaryBar() {
    m_pList->SetOwner(nullptr);
}

void CSummaryBar::ShowSummary(const CSummary& summary) {
    // All rows (a portfolio has one per holding) in one reset of the list, each row's texts taken
    // when it is first drawn; the old rows live until the list lets go of them.
    std::vector<CSummaryRow> rows = summary.m_rows;
    m_pList->SetAllItems(
        int(rows.size()), [&rows](int row) { return static_cast<void*>(&rows[size_t(row)]); },
        [](void* record, QString* texts) {
            const auto* row = static_cast<const CSummaryRow*>(record);
            texts[0] = row->m_strDescription;
            texts[1] = row->m_strValue;
        });
    m_rows = std::move(rows);
    // A new summary shows from its first row, as when its rows were added one by one.
    m_pList->scrollToTop();
}

void CSummaryBar::Clear() {
    m_pList->DeleteAllItems();
    m_rows.clear();
}

std::vector<CSummaryRow> CSummaryBar::Rows() const {
    std::vector<CSummaryRow> out;
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        out.push_back({m_pList->GetItemText(i, 0), m_pList->GetItemText(i, 1)});
    return out;
}
