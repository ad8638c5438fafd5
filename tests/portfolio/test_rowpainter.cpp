// The shared row painter, checked by the pixels it paints offscreen.

#include "fitcelltext.h"
#include "inkcontrast.h"
#include "rowpainter.h"
#include "tickerobj.h"
#include "viewdraw.h"

#include <QHeaderView>
#include <QPainter>
#include <QTest>

namespace {

const QColor kListBackground(250, 250, 210);
// The list's money colours: losses red, gains and unsigned values dark green.
const QColor kLossRed(255, 0, 0);
const QColor kGainGreen(0, 128, 0);
const QColor kListText(20, 20, 90);

// Pixels of a region of img equal to those of ref.
bool SameRegion(const QImage& img, const QImage& ref, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (img.pixel(x, y) != ref.pixel(x, y))
                return false;
        }
    }
    return true;
}

bool AllPixels(const QImage& img, const QRect& r, const QColor& c) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (img.pixelColor(x, y) != c)
                return false;
        }
    }
    return true;
}

// The colour of the region's pixels that differ most from the background.
QColor InkOf(const QImage& img, const QRect& r, const QColor& background) {
    QColor best = background;
    int bestDistance = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int d = qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                          qAbs(c.blue() - background.blue());
            if (d > bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    }
    return best;
}

// The loss red (255, 0, 0) reads at only 3.8:1 on the list's light yellow: a darker red that reaches
// 4.5:1 is drawn instead.
bool IsReadableLoss(const QColor& ink, const QColor& background) {
    return inkcontrast::IsRed(ink) && inkcontrast::Contrast(ink, background) >= 4.5 &&
           ink.red() < kLossRed.red() && ink.red() > 180;
}

class CWatchDraw : public CStockWatchViewDraw {
public:
    QColor m_rowColour;

protected:
    QColor GetRowColour(const DRAWITEMSTRUCT&, const QColor& listBackground) override {
        return m_rowColour.isValid() ? m_rowColour : listBackground;
    }
};

} // namespace

class TestRowPainter : public QObject {
    Q_OBJECT

    // A portfolio list of nine right-aligned columns with one row.
    static void Setup(CListView& view, const QStringList& texts, const QList<int>& widths) {
        CListCtrl& list = view.GetListCtrl();
        QPalette pal = list.palette();
        pal.setColor(QPalette::Base, kListBackground);
        pal.setColor(QPalette::Text, kListText);
        pal.setColor(QPalette::Highlight, QColor(0, 0, 160));
        pal.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
        list.setPalette(pal);
        list.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        list.header()->setMinimumSectionSize(1);
        for (int c = 0; c < widths.size(); ++c)
            list.InsertColumn(c, QStringLiteral("C%1").arg(c), LVCFMT_RIGHT, widths.at(c));
        list.InsertItem(0, texts.value(0));
        for (int c = 1; c < texts.size(); ++c)
            list.SetItemText(0, c, texts.at(c));
        int total = 0;
        for (int w : widths)
            total += w;
        view.resize(total + 40, 120);
        view.show();
    }
    static QImage Grab(CListView& view) {
        QCoreApplication::processEvents();
        return view.GetListCtrl().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QRect Cell(CListCtrl& list, int column) {
        QRect row;
        list.GetItemRect(0, &row, LVIR_BOUNDS);
        const int left = list.header()->sectionViewportPosition(column);
        return QRect(left, row.top(), list.GetColumnWidth(column), row.height());
    }
    // What the painter should have drawn in a cell: text in black (or colour)
    // on the list background, inset by 6 pixels.
    static QImage Expected(const QImage& like, CListCtrl& list, const QRect& cell, const QString& text,
                           int align, const QColor& colour = QColor(0, 0, 0)) {
        QImage ref(like.size(), QImage::Format_RGB32);
        ref.fill(kListBackground);
        QPainter p(&ref);
        p.setFont(list.font());
        p.setPen(colour);
        p.drawText(cell.adjusted(6, 0, -6, 0), Qt::TextSingleLine | Qt::AlignVCenter | align, text);
        return ref;
    }

private slots:
    void fitCellText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("extra"); // width beyond what the whole text needs
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits exactly") << QStringLiteral("12.50") << 0 << QStringLiteral("12.50");
        QTest::newRow("one pixel short") << QStringLiteral("12.50") << -1 << QString();
        QTest::newRow("empty") << QString() << -100 << QString();
        QTest::newRow("one character, far too narrow")
            << QStringLiteral("X") << -100 << QStringLiteral("X...");
    }
    void fitCellText() {
        QFETCH(QString, text);
        QFETCH(int, extra);
        QFETCH(QString, expected);
        const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
        const int width = fm.horizontalAdvance(text) + 12 + extra;
        const QString& got = FitCellText(fm, text, width, 12);
        if (expected.isNull()) {
            if (text.isEmpty()) {
                QCOMPARE(&got, &text);
                return;
            }
            QVERIFY(got.endsWith(QStringLiteral("...")));
            QVERIFY(got.size() >= 4);
            QVERIFY(text.startsWith(got.chopped(3)));
            QVERIFY(fm.horizontalAdvance(got) + 12 <= width || got.size() == 4);
        } else {
            QCOMPARE(got, expected);
        }
    }
    void fitCellTextKeepsAsMuchAsFits() {
        const QFontMetrics fm(QFont(QStringLiteral("DejaVu Sans"), 9));
        const QString text = QStringLiteral("Kestrune Development");
        const int width = fm.horizontalAdvance(QStringLiteral("Kestrune...")) + 4;
        QCOMPARE(FitCellText(fm, text, width, 4), QStringLiteral("Kestrune..."));
    }

    void rememberedWidthsFollowTheFont() {
        const QFont small(QStringLiteral("DejaVu Sans"), 9);
        QFont large = small;
        large.setPointSize(18);
        const QString text = QStringLiteral("Kestrune Development");
        const int width = QFontMetrics(small).horizontalAdvance(text) + 12;
        CTextWidths widths(small);
        QCOMPARE(FitCellText(widths, text, width, 12), text);
        QCOMPARE(FitCellText(widths, text, width, 12), text); // remembered, the same
        const QString narrow = FitCellText(widths, text, width / 2, 12);
        QCOMPARE(narrow, FitCellText(QFontMetrics(small), text, width / 2, 12));
        widths.SetFont(large);
        QCOMPARE(FitCellText(widths, text, width, 12), FitCellText(QFontMetrics(large), text, width, 12));
        QVERIFY(FitCellText(widths, text, width, 12).endsWith(QStringLiteral("...")));
    }

    void colourAndIconRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("icon");
        const QColor current(1, 2, 3);
        QTest::newRow("gain") << QStringLiteral("+1.25") << kGainGreen << 1;
        QTest::newRow("loss") << QStringLiteral("$ -12.50") << kLossRed << 2;
        QTest::newRow("unsigned money") << QStringLiteral("$ 0.00") << kGainGreen << 0;
        QTest::newRow("zero change text") << QStringLiteral("0.00") << kGainGreen << 0;
        QTest::newRow("plain zero") << QStringLiteral("0") << current << 0;
        QTest::newRow("separator line") << QStringLiteral("_________") << kGainGreen << 0;
    }
    void colourAndIconRules() {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(int, icon);
        QCOMPARE(CRowPainter::ColourByText(text, QColor(1, 2, 3)), colour);
        QCOMPARE(CRowPainter::IconByText(text), icon);
    }

    void rightAlignedTextThatFitsExactly() {
        CTavinelViewDraw view;
        const QString text = QStringLiteral("$ 1047.49");
        const int width = QFontMetrics(QFont(QStringLiteral("DejaVu Sans"), 9)).horizontalAdvance(text) + 12;
        Setup(view, {QStringLiteral("IBM"), text}, {60, width});
        const QImage img = Grab(view);
        CListCtrl& list = view.GetListCtrl();
        const QRect cell = Cell(list, 1);
        QVERIFY(SameRegion(img, Expected(img, list, cell, text, Qt::AlignRight), cell));
    }

    void oneCharacterIsShortenedToItAndDots() {
        CTavinelViewDraw view;
        Setup(view, {QStringLiteral("IBM"), QStringLiteral("X")}, {60, 10, 200});
        const QImage img = Grab(view);
        CListCtrl& list = view.GetListCtrl();
        const QRect cell = Cell(list, 1);
        // The text is not clipped: it runs on over the empty cell beside it.
        const QRect region = cell.united(Cell(list, 2));
        QVERIFY(SameRegion(img, Expected(img, list, cell, QStringLiteral("X..."), Qt::AlignLeft), region));
    }

    void shortenedTextIsDrawnLeftAligned() {
        CTavinelViewDraw view;
        const QString text = QStringLiteral("Kestrune Development");
        Setup(view, {QStringLiteral("IBM"), text}, {60, 90});
        const QImage img = Grab(view);
        CListCtrl& list = view.GetListCtrl();
        const QRect cell = Cell(list, 1);
        const QString shortened = FitCellText(list.fontMetrics(), text, 90, 12);
        QVERIFY(shortened.endsWith(QStringLiteral("...")));
        QVERIFY(SameRegion(img, Expected(img, list, cell, shortened, Qt::AlignLeft), cell));
        QVERIFY(!SameRegion(img, Expected(img, list, cell, shortened, Qt::AlignRight), cell));
    }

    void selectionHighlightsColumnZeroLabelOnly() {
        CTavinelViewDraw view;
        Setup(view,
              {QStringLiteral("IBM"), QStringLiteral("100"), QString(), QString(), QString(),
               QStringLiteral("-0.50")},
              {80, 60, 60, 60, 60, 60});
        CListCtrl& list = view.GetListCtrl();
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        const QImage img = Grab(view);
        QRect label;
        list.GetItemRect(0, &label, LVIR_LABEL);
        QCOMPARE(label.left(), Cell(list, 0).left() + 16); // after the icon
        // The label's right end, beyond its text, is highlighted.
        QCOMPARE(img.pixelColor(label.right() - 1, label.center().y()), QColor(0, 0, 160));
        // The icon's corner and every other column keep the row background.
        QCOMPARE(img.pixelColor(Cell(list, 0).left(), label.top()), kListBackground);
        QVERIFY(AllPixels(img, Cell(list, 2), kListBackground));
        // Other columns are black, the coded one red, whatever the selection.
        QCOMPARE(InkOf(img, Cell(list, 1), kListBackground), QColor(0, 0, 0));
        QVERIFY(IsReadableLoss(InkOf(img, Cell(list, 5), kListBackground), kListBackground));
        // The label text is in the highlight text colour.
        QCOMPARE(InkOf(img, label, QColor(0, 0, 160)), QColor(255, 255, 255));
    }

    void changeColumnGivesIconAndColour_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("loss") << QStringLiteral("-0.50") << 2 << kLossRed;
        QTest::newRow("no change") << QStringLiteral("0.00") << 0 << kGainGreen;
        QTest::newRow("gain") << QStringLiteral("+1.25") << 1 << kGainGreen;
    }
    void changeColumnGivesIconAndColour() {
        QFETCH(QString, change);
        QFETCH(int, icon);
        QFETCH(QColor, colour);
        CTavinelViewDraw view;
        Setup(view, {QStringLiteral("IBM"), QString(), QString(), QString(), QString(), change},
              {60, 40, 40, 40, 40, 60});
        const QImage img = Grab(view);
        CListCtrl& list = view.GetListCtrl();
        QRect row;
        list.GetItemRect(0, &row, LVIR_BOUNDS);
        QImage ref(img.size(), QImage::Format_RGB32);
        ref.fill(kListBackground);
        QPainter p(&ref);
        list.GetImageList()->Draw(&p, icon, row.topLeft());
        p.end();
        QVERIFY(SameRegion(img, ref, QRect(row.topLeft(), QSize(16, qMin(16, row.height())))));
        const QColor ink = InkOf(img, Cell(list, 5), kListBackground);
        if (colour == kLossRed)
            QVERIFY(IsReadableLoss(ink, kListBackground));
        else
            QCOMPARE(ink, colour);
    }

    void emptyCellLeavesTheBackground() {
        CTavinelViewDraw view;
        Setup(view, {QStringLiteral("IBM"), QStringLiteral("100"), QString(), QStringLiteral("$ 5.00")},
              {60, 60, 60, 60});
        const QImage img = Grab(view);
        QVERIFY(AllPixels(img, Cell(view.GetListCtrl(), 2), kListBackground));
        QVERIFY(!AllPixels(img, Cell(view.GetListCtrl(), 3), kListBackground));
    }

    void summaryDrawsNoIcon() {
        CListCtrl list;
        CRowPainter painter(CRowPainter::kSummary);
        list.SetOwner(&painter);
        QPalette pal = list.palette();
        pal.setColor(QPalette::Base, kListBackground);
        list.setPalette(pal);
        list.InsertColumn(0, QStringLiteral("Description"), LVCFMT_RIGHT, 70);
        list.InsertColumn(1, QStringLiteral("Profit/Loss"), LVCFMT_RIGHT, 70);
        list.InsertItem(0, QStringLiteral("IBM"));
        list.SetItemText(0, 1, QStringLiteral("$ -12.50"));
        list.InsertItem(1, QStringLiteral("Total"));
        list.SetItemText(1, 1, QStringLiteral("$ 0.00"));
        list.resize(200, 100);
        list.show();
        QCoreApplication::processEvents();
        const QImage img = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect label;
        list.GetItemRect(0, &label, LVIR_LABEL);
        QCOMPARE(label.left(), 0); // no icon before the label
        QVERIFY(AllPixels(img, QRect(label.topLeft(), QSize(2, label.height())), kListBackground));
        QRect value(70, label.top(), 70, label.height());
        QVERIFY(IsReadableLoss(InkOf(img, value, kListBackground), kListBackground));
        value.moveTop(value.top() + list.GetRowHeight());
        QCOMPARE(InkOf(img, value, kListBackground), kGainGreen);
    }

    void historyRowsFollowTheEntrysProfit() {
        CHistoryViewDraw view;
        CTickerObj loss;
        loss.m_dProfit = -5;
        Setup(view,
              {QStringLiteral("Sale"), QString(), QString(), QString(), QString(), QString(), QString(),
               QStringLiteral("$ 12.00")},
              {60, 20, 20, 20, 20, 20, 20, 70});
        view.GetListCtrl().SetItemData(0, &loss);
        const QImage img = Grab(view);
        CListCtrl& list = view.GetListCtrl();
        // Red by the number, though the text carries no sign; the down icon.
        QVERIFY(IsReadableLoss(InkOf(img, Cell(list, 7), kListBackground), kListBackground));
        QImage ref(img.size(), QImage::Format_RGB32);
        ref.fill(kListBackground);
        QPainter p(&ref);
        QRect row;
        list.GetItemRect(0, &row, LVIR_BOUNDS);
        list.GetImageList()->Draw(&p, 2, row.topLeft());
        p.end();
        QVERIFY(SameRegion(img, ref, QRect(row.topLeft(), QSize(16, 16))));
    }

    void watchRowsTakeTheirEntrysColour() {
        CWatchDraw view;
        view.m_rowColour = QColor(255, 128, 128);
        Setup(view, {QStringLiteral("INTL"), QString(), QString(), QStringLiteral("0.00")},
              {60, 30, 30, 60, 60});
        const QImage img = Grab(view);
        CListCtrl& list = view.GetListCtrl();
        QVERIFY(AllPixels(img, Cell(list, 4), QColor(255, 128, 128)));
        // Green still, in a shade dark enough to read on the alarm's colour.
        const QColor ink = InkOf(img, Cell(list, 3), QColor(255, 128, 128));
        QVERIFY2(inkcontrast::IsGreen(ink) && inkcontrast::Contrast(ink, QColor(255, 128, 128)) >= 4.5,
                 qPrintable(ink.name()));
    }
};

QTEST_MAIN(TestRowPainter)
#include "test_rowpainter.moc"
