#include "listctrl.h"

#include "imagelist.h"
#include "listheader.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>

namespace platform {
namespace {

const QString kEmpty;

// Every row has the same height: the font's or an icon's, whichever is taller.
class CFixedRowDelegate : public QStyledItemDelegate {
public:
    explicit CFixedRowDelegate(CListCtrl* list) : QStyledItemDelegate(list), m_pList(list) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(0, m_pList->GetRowHeight());
    }

private:
    CListCtrl* m_pList;
};

} // namespace
} // namespace platform

// ---- model ----

CListModel::Row& CListModel::Ready(size_t index) const {
    Row& row = m_rows[index];
    if (row.pending) {
        row.pending = false;
        row.texts.assign(m_columns.size(), QString());
        if (m_make)
            m_make(row.data, row.texts.data());
    }
    return row;
}

int CListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= int(m_columns.size()))
        return QVariant();
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Ready(size_t(index.row())).texts[size_t(index.column())];
    case Qt::TextAlignmentRole: {
        const int fmt = m_columns[size_t(index.column())].format;
        const Qt::Alignment h = fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                                : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::UserRole:
        return QVariant::fromValue(reinterpret_cast<quintptr>(row.data));
    case Qt::ToolTipRole:
        return row.toolTip.isEmpty() ? QVariant() : QVariant(row.toolTip);
    default:
        return QVariant();
    }
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].heading;
    if (role == Qt::TextAlignmentRole) {
        const int fmt = m_columns[size_t(section)].format;
        return QVariant::fromValue((fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                                    : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                           : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    }
    return QVariant();
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

// ---- list ----

CListCtrl::CListCtrl(QWidget* parent)
    : QTreeView(parent), m_pModel(new CListModel(this)), m_pHeader(new CListHeader(this)) {
    setHeader(m_pHeader);
    setModel(m_pModel);
    setItemDelegate(new platform::CFixedRowDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setTextElideMode(Qt::ElideNone);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setHighlightSections(false);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_pOwner)
            m_pOwner->OnColumnClick(section);
    });
}

CListCtrl::~CListCtrl() = default;

void CListCtrl::SetSingleSelection(bool single) {
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

int CListCtrl::GetRowHeight() const {
    const int icon = m_pImages ? m_pImages->GetImageSize().height() : 16;
    return qMax(icon, fontMetrics().height()) + 2;
}

int CListCtrl::InsertColumn(int nCol, const QString& heading, int nFormat, int nWidth) {
    const int count = GetColumnCount();
    if (nCol < 0)
        return -1;
    nCol = qMin(nCol, count);
    if (nCol == 0)
        nFormat = LVCFMT_LEFT;
    m_pModel->beginInsertColumns(QModelIndex(), nCol, nCol);
    m_pModel->m_columns.insert(m_pModel->m_columns.begin() + nCol, CListModel::Column{heading, nFormat});
    for (CListModel::Row& row : m_pModel->m_rows) {
        if (!row.pending) // a pending row's texts are made for the columns there are then
            row.texts.insert(row.texts.begin() + nCol, QString());
    }
    m_pModel->endInsertColumns();
    if (nWidth >= 0)
        header()->resizeSection(nCol, nWidth);
    return nCol;
}

bool CListCtrl::DeleteColumn(int nCol) {
    if (nCol < 0 || nCol >= GetColumnCount())
        return false;
    m_pModel->beginRemoveColumns(QModelIndex(), nCol, nCol);
    m_pModel->m_columns.erase(m_pModel->m_columns.begin() + nCol);
    for (CListModel::Row& row : m_pModel->m_rows) {
        if (!row.pending)
            row.texts.erase(row.texts.begin() + nCol);
    }
    m_pModel->endRemoveColumns();
    return true;
}

void CListCtrl::SetSortIndicator(int nCol, Qt::SortOrder order) {
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(nCol >= 0 && nCol < GetColumnCount() ? nCol : -1, order);
}

int CListCtrl::HeaderWidthFor(const QString& heading) const {
    return m_pHeader->WidthFor(heading);
}

bool CListCtrl::GetColumn(int nCol, int* format, int* width) const {
    if (nCol < 0 || nCol >= GetColumnCount())
        return false;
    if (format)
        *format = m_pModel->m_columns[size_t(nCol)].format;
    if (width)
        *width = header()->sectionSize(nCol);
    return true;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return nCol >= 0 && nCol < GetColumnCount() ? header()->sectionSize(nCol) : 0;
}

bool CListCtrl::SetColumnWidth(int nCol, int width) {
    if (nCol < 0 || nCol >= GetColumnCount() || width < 0)
        return false;
    header()->resizeSection(nCol, width);
    return true;
}

int CListCtrl::InsertItem(int nItem, const QString& text, void* data) {
    if (GetColumnCount() == 0 || nItem < 0)
        return -1;
    nItem = qMin(nItem, GetItemCount());
    m_pModel->beginInsertRows(QModelIndex(), nItem, nItem);
    CListModel::Row row;
    row.texts.resize(size_t(GetColumnCount()));
    row.texts[0] = text;
    row.data = data;
    m_pModel->m_rows.insert(m_pModel->m_rows.begin() + nItem, std::move(row));
    m_pModel->endInsertRows();
    return nItem;
}

bool CListCtrl::DeleteItem(int nItem) {
    if (!ValidItem(nItem))
        return false;
    m_pModel->beginRemoveRows(QModelIndex(), nItem, nItem);
    m_pModel->m_rows.erase(m_pModel->m_rows.begin() + nItem);
    m_pModel->endRemoveRows();
    return true;
}

void CListCtrl::DeleteAllItems() {
    m_pModel->beginResetModel();
    m_pModel->m_rows.clear();
    m_pModel->endResetModel();
}

void CListCtrl::SetAllItems(int count, const std::function<void*(int row)>& record, TextMaker make) {
    m_pModel->beginResetModel();
    std::vector<CListModel::Row>& rows = m_pModel->m_rows;
    rows.clear();
    m_pModel->m_make = std::move(make);
    if (GetColumnCount() > 0) {
        rows.resize(size_t(std::max(count, 0)));
        for (int i = 0; i < int(rows.size()); ++i) {
            rows[size_t(i)].data = record(i);
            rows[size_t(i)].pending = true;
        }
    }
    m_pModel->endResetModel();
}

void CListCtrl::RemakeAllTexts() {
    if (!m_pModel->m_make)
        return;
    for (CListModel::Row& row : m_pModel->m_rows) {
        row.pending = true;
        row.texts.clear();
    }
    if (GetItemCount() > 0 && GetColumnCount() > 0) {
        UpdateRow(0, 0);
        UpdateRow(GetItemCount() - 1, GetColumnCount() - 1);
    }
}

bool CListCtrl::SetItemToolTip(int nItem, const QString& text) {
    if (!ValidItem(nItem))
        return false;
    m_pModel->m_rows[size_t(nItem)].toolTip = text;
    return true;
}

QString CListCtrl::GetItemToolTip(int nItem) const {
    return ValidItem(nItem) ? m_pModel->m_rows[size_t(nItem)].toolTip : QString();
}

bool CListCtrl::SetItemText(int nItem, int nSubItem, const QString& text) {
    if (!ValidItem(nItem) || nSubItem < 0 || nSubItem >= GetColumnCount())
        return false;
    QString& cell = m_pModel->Ready(size_t(nItem)).texts[size_t(nSubItem)];
    if (cell == text)
        return true;
    cell = text;
    UpdateRow(nItem, nSubItem);
    return true;
}

void CListCtrl::UpdateRow(int nItem, int nSubItem) {
    // A refresh rewrites every text of every row: the changes are gathered
    // and announced once, when the event loop gets back.
    if (m_changedTop < 0) {
        m_changedTop = m_changedBottom = nItem;
        m_changedLeft = m_changedRight = nSubItem;
        QMetaObject::invokeMethod(this, &CListCtrl::AnnounceChanges, Qt::QueuedConnection);
    } else {
        m_changedTop = qMin(m_changedTop, nItem);
        m_changedBottom = qMax(m_changedBottom, nItem);
        m_changedLeft = qMin(m_changedLeft, nSubItem);
        m_changedRight = qMax(m_changedRight, nSubItem);
    }
}

void CListCtrl::AnnounceChanges() {
    if (m_changedTop < 0)
        return;
    const int rows = GetItemCount();
    const int cols = GetColumnCount();
    const int top = qMin(m_changedTop, rows - 1);
    const int bottom = qMin(m_changedBottom, rows - 1);
    const int left = qMin(m_changedLeft, cols - 1);
    const int right = qMin(m_changedRight, cols - 1);
    m_changedTop = -1;
    if (top < 0 || left < 0)
        return;
    emit m_pModel->dataChanged(m_pModel->index(top, left), m_pModel->index(bottom, right), {Qt::DisplayRole});
}

QString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    return ItemText(nItem, nSubItem);
}

const QString& CListCtrl::ItemText(int nItem, int nSubItem) const {
    if (!ValidItem(nItem) || nSubItem < 0 || nSubItem >= GetColumnCount())
        return platform::kEmpty;
    return m_pModel->Ready(size_t(nItem)).texts[size_t(nSubItem)];
}

bool CListCtrl::SetItemData(int nItem, void* data) {
    if (!ValidItem(nItem))
        return false;
    m_pModel->m_rows[size_t(nItem)].data = data;
    return true;
}

void* CListCtrl::GetItemData(int nItem) const {
    return ValidItem(nItem) ? m_pModel->m_rows[size_t(nItem)].data : nullptr;
}

bool CListCtrl::SetItemState(int nItem, UINT state, UINT mask) {
    if (nItem == -1) {
        bool ok = true;
        if (mask & LVIS_SELECTED) {
            if (state & LVIS_SELECTED)
                selectAll();
            else
                selectionModel()->clearSelection();
        }
        if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED))
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return ok;
    }
    if (!ValidItem(nItem))
        return false;
    const QModelIndex index = m_pModel->index(nItem, 0);
    if (mask & LVIS_SELECTED) {
        selectionModel()->select(
            index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows);
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (selectionModel()->currentIndex().row() == nItem)
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    return true;
}

UINT CListCtrl::GetItemState(int nItem, UINT mask) const {
    if (!ValidItem(nItem))
        return 0;
    UINT state = 0;
    if (selectionModel()->isRowSelected(nItem, QModelIndex()))
        state |= LVIS_SELECTED;
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid() && current.row() == nItem)
        state |= LVIS_FOCUSED;
    return state & mask;
}

int CListCtrl::GetNextItem(int nStart, int flags) const {
    const int count = GetItemCount();
    if (flags == LVNI_FOCUSED) {
        const QModelIndex current = selectionModel()->currentIndex();
        return current.isValid() && current.row() > nStart ? current.row() : -1;
    }
    UINT want = 0;
    if (flags & LVNI_SELECTED)
        want |= LVIS_SELECTED;
    if (flags & LVNI_FOCUSED)
        want |= LVIS_FOCUSED;
    if (want == LVIS_SELECTED) {
        // The selection holds ranges: walk them instead of every row.
        int best = -1;
        for (const QItemSelectionRange& r : selectionModel()->selection()) {
            const int first = qMax(r.top(), nStart + 1);
            if (first <= r.bottom() && (best < 0 || first < best))
                best = first;
        }
        return best < count ? best : -1;
    }
    for (int i = qMax(nStart + 1, 0); i < count; ++i) {
        if ((GetItemState(i, want) & want) == want)
            return i;
    }
    return -1;
}

QList<int> CListCtrl::GetSelectedItems() const {
    QList<int> rows;
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        for (int i = r.top(); i <= r.bottom(); ++i)
            rows.append(i);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CListCtrl::GetSelectedCount() const {
    return int(GetSelectedItems().size());
}

bool CListCtrl::EnsureVisible(int nItem) {
    if (!ValidItem(nItem))
        return false;
    scrollTo(m_pModel->index(nItem, 0), QAbstractItemView::EnsureVisible);
    return true;
}

void CListCtrl::SelectOnly(int nItem) {
    if (!ValidItem(nItem))
        return;
    const QModelIndex index = m_pModel->index(nItem, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EnsureVisible(nItem);
}

bool CListCtrl::SortItems(CompareFunc compare, qintptr param) {
    if (!compare)
        return false;
    return SortItems([compare, param](void* a, void* b) { return compare(a, b, param); });
}

bool CListCtrl::SortItems(const std::function<int(void*, void*)>& compare) {
    std::vector<int> order(static_cast<size_t>(GetItemCount()));
    std::iota(order.begin(), order.end(), 0);
    const auto& rows = m_pModel->m_rows;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(rows[size_t(a)].data, rows[size_t(b)].data) < 0; });
    ApplyPermutation(order);
    return true;
}

bool CListCtrl::SortItemsByKey(const std::function<void(void* data, QString& keys)>& key, bool ascending) {
    const auto& rows = m_pModel->m_rows;
    // All keys in one text: a row's key runs from its start to the next row's.
    QString keys;
    keys.reserve(qsizetype(rows.size()) * 8);
    std::vector<qsizetype> starts(rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        starts[i] = keys.size();
        key(rows[i].data, keys);
    }
    starts[rows.size()] = keys.size();
    const QStringView all(keys);
    const auto keyOf = [&](int row) {
        return all.sliced(starts[size_t(row)], starts[size_t(row) + 1] - starts[size_t(row)]);
    };
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (ascending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyOf(a) < keyOf(b); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyOf(b) < keyOf(a); });
    ApplyPermutation(order);
    return true;
}

void CListCtrl::ApplyPermutation(const std::vector<int>& order) {
    emit m_pModel->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<CListModel::Row> sorted;
    sorted.reserve(order.size());
    for (size_t pos = 0; pos < order.size(); ++pos) {
        newRowOf[size_t(order[pos])] = int(pos);
        sorted.push_back(std::move(m_pModel->m_rows[size_t(order[pos])]));
    }
    m_pModel->m_rows = std::move(sorted);
    const QModelIndexList before = m_pModel->persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(m_pModel->index(newRowOf[size_t(index.row())], index.column()));
    m_pModel->changePersistentIndexList(before, after);
    emit m_pModel->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QColor CListCtrl::GetTextColor() const {
    return palette().color(QPalette::Text);
}

QColor CListCtrl::GetBkColor() const {
    return palette().color(QPalette::Base);
}

void CListCtrl::SetBkColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

bool CListCtrl::GetItemRect(int nItem, QRect* rect, int code) const {
    if (!ValidItem(nItem) || GetColumnCount() == 0 || !rect)
        return false;
    const QRect row = visualRect(m_pModel->index(nItem, 0));
    const int left = header()->sectionViewportPosition(0);
    const int iconWidth = m_pImages ? m_pImages->GetImageSize().width() : 0;
    const int col0 = header()->sectionSize(0);
    switch (code) {
    case LVIR_BOUNDS:
        *rect = QRect(left, row.top(), header()->length(), row.height());
        break;
    case LVIR_ICON:
        *rect = QRect(left, row.top(), iconWidth, row.height());
        break;
    default:
        *rect = QRect(left + iconWidth, row.top(), qMax(0, col0 - iconWidth), row.height());
        break;
    }
    return true;
}

void CListCtrl::paintEvent(QPaintEvent* event) {
    m_rcPaint = event->rect();
    QTreeView::paintEvent(event);
    m_rcPaint = QRect();
}

void CListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    if (!m_pOwner) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    DRAWITEMSTRUCT dis;
    dis.pDC = painter;
    dis.itemID = index.row();
    dis.pList = const_cast<CListCtrl*>(this);
    dis.itemData = m_pModel->m_rows[size_t(index.row())].data;
    const UINT state = GetItemState(index.row(), LVIS_SELECTED | LVIS_FOCUSED);
    if (state & LVIS_SELECTED)
        dis.itemState |= ODS_SELECTED;
    if ((state & LVIS_FOCUSED) && hasFocus())
        dis.itemState |= ODS_FOCUS;
    dis.rcItem = QRect(header()->sectionViewportPosition(0), option.rect.top(), header()->length(),
                       option.rect.height());
    dis.rcPaint = m_rcPaint;
    painter->save();
    m_pOwner->DrawItem(dis);
    painter->restore();
}

void CListCtrl::startDrag(Qt::DropActions) {
    if (m_pOwner)
        m_pOwner->OnBeginDrag();
}

Qt::DropAction CListCtrl::DoDragDrop(QMimeData* data, Qt::DropActions allowed) {
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    return drag->exec(allowed, Qt::MoveAction);
}

void CListCtrl::RegisterDropTarget(bool on) {
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    setDropIndicatorShown(false);
}

void CListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void CListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction action =
        m_pOwner ? m_pOwner->OnDragOver(event->mimeData(), event->modifiers()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CListCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_pOwner)
        m_pOwner->OnDragLeave();
    event->accept();
}

void CListCtrl::dropEvent(QDropEvent* event) {
    const Qt::DropAction action =
        m_pOwner ? m_pOwner->OnDragOver(event->mimeData(), event->modifiers()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || !m_pOwner) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    if (m_pOwner->OnDrop(event->mimeData(), action))
        event->accept();
    else
        event->ignore();
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (m_pOwner && event->button() == Qt::LeftButton)
        m_pOwner->OnDoubleClick();
}

void CListCtrl::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && m_pOwner && GetSelectedCount() > 0) {
        m_pOwner->OnDoubleClick();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_pOwner) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    m_pOwner->OnContextMenu(event->globalPos());
    event->accept();
}
