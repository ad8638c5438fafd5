#pragma once
// The report list: rows of texts in columns, each row holding a plain
// pointer to the record it shows (never owned). Offers the operations the
// windows use (columns, rows, cell texts, item states, selection, sorting
// with a comparison function, column widths) and hands header clicks,
// double clicks, context menus, drags, drops and the painting of each row to
// its owner. Only the rows in sight are painted.

#include "wintypes.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <functional>
#include <vector>

class CImageList;
class CListHeader;
class QMimeData;

// Column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
// Item states and the flags of GetNextItem.
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr int LVNI_ALL = 0x0;
constexpr int LVNI_FOCUSED = 0x1;
constexpr int LVNI_SELECTED = 0x2;
// Rectangles of GetItemRect.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
// Row states handed to the painter.
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_FOCUS = 0x10;

class CListCtrl;

// What the painter of one row receives.
struct DRAWITEMSTRUCT {
    QPainter* pDC = nullptr;
    int itemID = -1;
    UINT itemState = 0; // ODS_ values
    QRect rcItem;       // the row's bounds over all columns
    QRect rcPaint;      // the part of the list being painted (a cell outside it need not be drawn)
    void* itemData = nullptr;
    CListCtrl* pList = nullptr;
};

// The window that owns a list: it paints the rows and hears what the user does.
class IListCtrlOwner {
public:
    virtual ~IListCtrlOwner() = default;
    virtual void DrawItem(const DRAWITEMSTRUCT& dis) = 0;
    virtual void OnColumnClick(int) {}
    virtual void OnBeginDrag() {}
    virtual void OnDoubleClick() {}
    virtual void OnContextMenu(QPoint) {}
    // Drop target: the effect to show for data at this moment (Qt::IgnoreAction refuses).
    virtual Qt::DropAction OnDragOver(const QMimeData*, Qt::KeyboardModifiers) { return Qt::IgnoreAction; }
    virtual void OnDragLeave() {}
    virtual bool OnDrop(const QMimeData*, Qt::DropAction) { return false; }
};

// Rows of texts with a record pointer each.
class CListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    friend class CListCtrl;
    struct Row {
        std::vector<QString> texts; // one per column, unless pending
        void* data = nullptr;
        bool pending = false; // texts to be made by m_make
        QString toolTip;      // of the whole row
    };
    // The row with its texts made.
    Row& Ready(size_t row) const;
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
    };
    mutable std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    std::function<void(void*, QString*)> m_make;
};

class CListCtrl : public QTreeView {
    Q_OBJECT
public:
    // A comparison of two rows' records: negative, 0 or positive.
    using CompareFunc = int (*)(void* data1, void* data2, qintptr param);

    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    void SetOwner(IListCtrlOwner* owner) { m_pOwner = owner; }
    void SetSingleSelection(bool single);

    // Columns. Column 0 is always left-aligned.
    int InsertColumn(int nCol, const QString& heading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    bool DeleteColumn(int nCol);
    int GetColumnCount() const { return int(m_pModel->m_columns.size()); }
    // False when column nCol does not exist.
    bool GetColumn(int nCol, int* format, int* width) const;
    int GetColumnWidth(int nCol) const;
    bool SetColumnWidth(int nCol, int width);
    // The header shows nCol as the sort column in order (a column that does not
    // exist: no sort column).
    void SetSortIndicator(int nCol, Qt::SortOrder order);
    // The narrowest column whose header shows heading whole, sort indicator included.
    int HeaderWidthFor(const QString& heading) const;
    CListHeader* Header() const { return m_pHeader; }

    // Rows. InsertItem returns the index of the new row, -1 on failure.
    int InsertItem(int nItem, const QString& text, void* data = nullptr);
    bool DeleteItem(int nItem);
    void DeleteAllItems();
    // Writes the texts of the row of record data, one per column.
    using TextMaker = std::function<void(void* data, QString* texts)>;
    // Replaces every row at once and announces it once: row i shows the record
    // record(i); its texts are made by make when first asked for (painted, read),
    // so a list of a million rows costs its records' pointers until scrolled.
    void SetAllItems(int count, const std::function<void*(int row)>& record, TextMaker make);
    // Every row made by make again when next asked for (the records changed), announced once.
    void RemakeAllTexts();
    int GetItemCount() const { return int(m_pModel->m_rows.size()); }
    bool SetItemText(int nItem, int nSubItem, const QString& text);
    // The tip shown over every cell of the row (empty: none).
    bool SetItemToolTip(int nItem, const QString& text);
    QString GetItemToolTip(int nItem) const;
    QString GetItemText(int nItem, int nSubItem) const;
    // The row's text without a copy; valid until the list changes.
    const QString& ItemText(int nItem, int nSubItem) const;
    bool SetItemData(int nItem, void* data);
    void* GetItemData(int nItem) const;
    template <class T> T* GetItemPtr(int nItem) const { return static_cast<T*>(GetItemData(nItem)); }

    // States: LVIS_SELECTED and LVIS_FOCUSED; nItem -1 sets every row.
    bool SetItemState(int nItem, UINT state, UINT mask);
    UINT GetItemState(int nItem, UINT mask) const;
    // The next row after nStart (-1: from the top) with all the LVNI_ flags.
    int GetNextItem(int nStart, int flags) const;
    int GetFirstSelectedItem() const { return GetNextItem(-1, LVNI_SELECTED); }
    QList<int> GetSelectedItems() const;
    int GetSelectedCount() const;
    bool EnsureVisible(int nItem);
    // Selects and focuses one row (clearing the others) and scrolls to it.
    void SelectOnly(int nItem);

    // Sorts the rows; selection and focus stay with their rows.
    bool SortItems(CompareFunc compare, qintptr param);
    bool SortItems(const std::function<int(void*, void*)>& compare);
    // The same by a text made once per row's record (key appends it to keys),
    // compared as plain text: a large list sorts without comparing records per pair.
    bool SortItemsByKey(const std::function<void(void* data, QString& keys)>& key, bool ascending);

    void SetImageList(const CImageList* images) { m_pImages = images; }
    const CImageList* GetImageList() const { return m_pImages; }
    QColor GetTextColor() const;
    QColor GetBkColor() const;
    void SetBkColor(const QColor& color);
    bool GetItemRect(int nItem, QRect* rect, int code) const;
    int GetRowHeight() const;

    // Accepts drops, handed to the owner.
    void RegisterDropTarget(bool on = true);
    // Runs a drag of data from this list; returns the effect the target chose.
    Qt::DropAction DoDragDrop(QMimeData* data, Qt::DropActions allowed);

    CListModel* Model() const { return m_pModel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Enter on a chosen row does what a double-click does.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool ValidItem(int nItem) const { return nItem >= 0 && nItem < GetItemCount(); }
    void ApplyPermutation(const std::vector<int>& order);
    void UpdateRow(int nItem, int nSubItem);
    void AnnounceChanges();

    CListModel* m_pModel;
    CListHeader* m_pHeader;
    IListCtrlOwner* m_pOwner = nullptr;
    const CImageList* m_pImages = nullptr;
    // Cells changed since the last announcement (top -1: none).
    int m_changedTop = -1;
    int m_changedBottom = -1;
    int m_changedLeft = -1;
    int m_changedRight = -1;
    // What the paint event in progress covers (an overlapped window's list shows a strip).
    QRect m_rcPaint;
};
