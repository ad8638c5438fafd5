#pragma once
// The owner-drawn row of every list: the row fill, the selection behind
// column 0's label only, a change icon at the row's left, texts fitted to
// their cells ("..."), gains in green and losses in red, and the focus
// rectangle. The four lists differ only in three small rules, given by a
// variant: how the row is filled, which icon is drawn and how the coded
// columns are coloured.

#include "fitcelltext.h"
#include "listctrl.h"

#include <QColor>

#include <array>

class CRowPainter : public IListCtrlOwner {
public:
    enum class FillRule {
        ListBackground, // the row's bounds in the list's background
        RowColour,      // the row's bounds in the colour of its entry, label in the list text colour
        LabelOnly,      // no row fill: the label in highlight or background
    };
    enum class IconRule {
        ByText,   // the icon column's text: "-" down, "+" up, else neutral
        ByNumber, // the row's number: > 0 up, < 0 down, 0 neutral
        Neutral,  // always the neutral icon
    };
    enum class ColourRule {
        ByText,   // "+" green, "-" red, other than "0" green, "0" the current text colour
        ByNumber, // the row's number: < 0 red, otherwise green
    };
    struct Variant {
        FillRule fill;
        IconRule icon;
        int iconColumn;
        ColourRule colour;
        unsigned coded; // bit n: column n is coloured
    };
    static const Variant kPortfolio;  // icon and colour by text, the columns as their table says
    static const Variant kHistory;    // by the entry's profit/loss, column 7
    static const Variant kStockWatch; // alarm row colour, icon and colour by text, column 3
    static const Variant kSummary;    // label fill only, colour by text on column 1

    // The rules that read the row's entry.
    class IRowSource {
    public:
        virtual ~IRowSource() = default;
        virtual QColor GetRowColour(const DRAWITEMSTRUCT& dis, const QColor& listBackground) = 0;
        virtual double GetRowNumber(const DRAWITEMSTRUCT& dis) = 0;
    };

    // What a text needs beside its width to be drawn whole: column 0's label
    // (after the icon) and every other cell.
    static constexpr int kLabelMargin = 4;
    static constexpr int kCellMargin = 12;

    static const QColor kGainGreen;  // RGB(0,128,0)
    static const QColor kLossRed;    // RGB(255,0,0)
    static const QColor kPlainBlack; // RGB(0,0,0)

    explicit CRowPainter(const Variant& variant, IRowSource* source = nullptr)
        : m_variant(variant), m_pSource(source) {}

    void DrawItem(const DRAWITEMSTRUCT& dis) override;
    void SetSource(IRowSource* source) { m_pSource = source; }

    // The colour rule by text; current is the text colour of the row.
    static QColor ColourByText(const QString& text, const QColor& current);
    // The icon rule by text.
    static int IconByText(const QString& text);

    // The two colour fields: the row background and its copy, both set to the
    // list's background at the start of every row.
    QColor m_crRowBackground;
    QColor m_crRowBackgroundCopy;

private:
    bool IsCoded(int column) const;

    Variant m_variant;
    IRowSource* m_pSource;
    CTextWidths m_widths;
};
