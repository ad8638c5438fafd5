#pragma once
// The report-list view: a view filled by one CListCtrl. Derived views paint
// rows (DrawItem) and answer header clicks, double clicks, context menus,
// drags and drops by overriding the hooks.

#include "listctrl.h"
#include "view.h"

class CListView : public CView, public IListCtrlOwner {
    Q_OBJECT
public:
    explicit CListView(QWidget* parent = nullptr);
    ~CListView() override;

    CListCtrl& GetListCtrl() const { return *m_pList; }

    // The default painting: the cells' texts, the selection behind the row.
    void DrawItem(const DRAWITEMSTRUCT& dis) override;

    // Wide enough for every column beside the vertical scroll bar; three fifths
    // of the area high, and never less than the heading and a few rows.
    QSize GetInitialSize(const QSize& area) const override;

private:
    CListCtrl* m_pList;
};
