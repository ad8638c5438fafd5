#pragma once
// The summary bar docked at the right edge of the main window: a two-column list
// ("Description", "Profit/Loss") that sums up the document of the active window,
// painted by the summary variant of the row painter. It is rebuilt whole at every
// summary and keeps no state of its own beyond the rows it shows.

#include "rowpainter.h"
#include "summaryrows.h"

#include <QDockWidget>

class CListCtrl;

class CSummaryBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kBarId = 107;
    static constexpr int kListId = 1003;
    static constexpr int kColumnWidth = 70;

    explicit CSummaryBar(QWidget* parent = nullptr);
    ~CSummaryBar() override;

    void ShowSummary(const CSummary& summary);
    void Clear();

    CListCtrl& GetListCtrl() const { return *m_pList; }
    // The shown rows, for the frame's callers and the tests.
    std::vector<CSummaryRow> Rows() const;

private:
    CListCtrl* m_pList;
    CRowPainter m_painter;
    // What the list's rows point at.
    std::vector<CSummaryRow> m_rows;
};
