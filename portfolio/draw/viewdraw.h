#pragma once
// The list bases of the three document views, each a report list painted
// by the shared row painter in its own variant: CTavinelViewDraw
// (portfolio), CHistoryViewDraw (icon and colour by the entry's profit or
// loss) and CStockWatchViewDraw (rows in their entry's alarm colour). Each
// carries the three change icons as its small image list.

#include "changeicons.h"
#include "listview.h"
#include "rowpainter.h"

// What the three have in common: the icons and a painter of one variant.
class CViewDraw : public CListView {
    Q_OBJECT
public:
    void DrawItem(const DRAWITEMSTRUCT& dis) override { m_painter.DrawItem(dis); }

protected:
    CViewDraw(const CRowPainter::Variant& variant, QWidget* parent);

    CImageList m_icons;
    CRowPainter m_painter;
};

class CTavinelViewDraw : public CViewDraw {
    Q_OBJECT
public:
    explicit CTavinelViewDraw(QWidget* parent = nullptr) : CViewDraw(CRowPainter::kPortfolio, parent) {}
};

class CHistoryViewDraw : public CViewDraw, private CRowPainter::IRowSource {
    Q_OBJECT
public:
    explicit CHistoryViewDraw(QWidget* parent = nullptr) : CViewDraw(CRowPainter::kHistory, parent) {
        m_painter.SetSource(this);
    }

private:
    QColor GetRowColour(const DRAWITEMSTRUCT&, const QColor& listBackground) override {
        return listBackground;
    }
    // The entry's profit or loss (item data is its CTickerObj).
    double GetRowNumber(const DRAWITEMSTRUCT& dis) override;
};

class CStockWatchViewDraw : public CViewDraw, protected CRowPainter::IRowSource {
    Q_OBJECT
public:
    explicit CStockWatchViewDraw(QWidget* parent = nullptr) : CViewDraw(CRowPainter::kStockWatch, parent) {
        m_painter.SetSource(this);
    }

protected:
    // The row's fill: the alarm colour of its entry, given by the stock watch
    // view; the list's background here.
    QColor GetRowColour(const DRAWITEMSTRUCT& dis, const QColor& listBackground) override;
    double GetRowNumber(const DRAWITEMSTRUCT&) override { return 0.0; }
};
