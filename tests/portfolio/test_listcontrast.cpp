// Every text of the lists and the summary reads on its background, 4.5:1 at least, on a light and on
// a dark desktop: measured on the pixels the row painter draws.

#include "inkcontrast.h"
#include "rowpainter.h"
#include "viewdraw.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace inkcontrast;

namespace {

// A desktop's colours: a light one as most have it, and a dark scheme (its lists #3D3D3D).
QPalette Desktop(bool dark) {
    // Roles not set here keep the application's defaults; the light branch leaves the window
    // colours to them.
    QPalette p;
    if (!dark) {
        p.setColor(QPalette::Base, QColor(255, 255, 255));
        p.setColor(QPalette::Text, QColor(0, 0, 0));
        p.setColor(QPalette::Highlight, QColor(48, 140, 198));
        p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
        return p;
    }
    p.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    p.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return p;
}

// The alarm colours as stored by default: low (255, 128, 128), high (128, 255, 128).
class CAlarmRows : public CStockWatchViewDraw {
public:
    // Rows 0 and 1 are the low and the high alarm. Any other row gets the list's own background
    // back, so the third row of the test shows a row without an alarm.
    QColor GetRowColour(const DRAWITEMSTRUCT& dis, const QColor& listBackground) override {
        return dis.itemID == 0   ? QColor(255, 128, 128)
               : dis.itemID == 1 ? QColor(128, 255, 128)
                                 : listBackground;
    }
};

// The palette must be set before the picture is taken, as the colours are measured against it.
// Column 0 is 70 pixels wide and the others 90.
void Fill(CListCtrl& list, const QPalette& palette, const QList<QStringList>& rows, int columns) {
    list.setPalette(palette);
    list.setFont(QFont(u"DejaVu Sans"_s, 10));
    for (int c = 0; c < columns; ++c)
        list.InsertColumn(c, u"C%1"_s.arg(c), LVCFMT_RIGHT, c == 0 ? 70 : 90);
    for (int r = 0; r < rows.size(); ++r) {
        // Inserting the row already sets the text of column 0, so the loop below starts at 1.
        list.InsertItem(r, rows[r].value(0));
        for (int c = 1; c < rows[r].size(); ++c)
            list.SetItemText(r, c, rows[r][c]);
    }
    // Makes room for all columns and rows, so that no cell is cut off in the picture: 8 columns
    // and 3 rows give 740 by 130 pixels.
    list.window()->resize(70 + 90 * (columns - 1) + 40, 40 + 30 * int(rows.size()));
    list.window()->show();
}

QImage Shot(CListCtrl& list) {
    // Lets the pending show and layout events run before the grab.
    QCoreApplication::processEvents();
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each non-empty cell of every row: its ink reads on its background; returns the inks by cell.
QHash<QPair<int, int>, QColor> CheckCells(CListCtrl& list, const QImage& img) {
    // Stops at the first unreadable cell and returns what it has so far. qFail only records the
    // failure and does not leave the calling test, so callers that go on to use the inks must ask
    // currentTestFailed() first.
    QHash<QPair<int, int>, QColor> inks;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        QRect row;
        list.GetItemRect(r, &row, LVIR_BOUNDS);
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            // The separator is a rule of one smoothed pixel, not text.
            if (list.GetItemText(r, c).isEmpty() || list.GetItemText(r, c) == u"_________"_s)
                continue;
            // With an image list the first 16 pixels of column 0 are left out, so that an icon's
            // colours are not taken for text or background.
            const int left =
                list.header()->sectionViewportPosition(c) + (c == 0 && list.GetImageList() ? 16 : 0);
            const QRect cell(left, row.top(),
                             list.GetColumnWidth(c) - (c == 0 && list.GetImageList() ? 16 : 0), row.height());
            const QColor bg = Background(img, cell);
            const QColor ink = Ink(img, cell, bg);
            const double ratio = Contrast(ink, bg);
            if (ratio < 4.5) {
                // The file and line reported are those of this helper, so the message itself has
                // to name the row, the column, the text and both colours.
                QTest::qFail(qPrintable(u"row %1 column %2 \"%3\": %4 on %5 is %6:1"_s.arg(r)
                                            .arg(c)
                                            .arg(list.GetItemText(r, c), ink.name(), bg.name())
                                            .arg(ratio, 0, 'f', 2)),
                             __FILE__, __LINE__);
                return inks;
            }
            inks.insert({r, c}, ink);
        }
    }
    return inks;
}

} // namespace

class TestListContrast : public QObject {
    Q_OBJECT

private slots:
    void portfolioRows_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void portfolioRows() {
        QFETCH(bool, dark);
        CTavinelViewDraw view;
        CListCtrl& list = view.GetListCtrl();
        Fill(list, Desktop(dark),
             {{u"IBM"_s, u"10"_s, u"$ 40.00"_s, u"$ 400.00"_s, u"39.50"_s, u"-0.50"_s, u"$ 395.00"_s,
               u"$ -5.00"_s},
              {u"MSFT"_s, u"5"_s, u"$ 20.00"_s, u"$ 100.00"_s, u"21.25"_s, u"+1.25"_s, u"$ 106.25"_s,
               u"$ 6.25"_s},
              {u"INTC"_s, u"1"_s, u"$ 2.00"_s, u"$ 2.00"_s, u"2.00"_s, u"0.00"_s, u"$ 2.00"_s, u"$ 0.00"_s}},
             8);
        // A chosen row: its label on the highlight.
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        // Taken after the third row was selected, so the check below also covers text on the
        // highlight colour.
        const QImage img = Shot(list);
        const auto inks = CheckCells(list, img);
        if (QTest::currentTestFailed())
            return;
        // Losses red, gains green, in whatever shade reads.
        QVERIFY2(IsRed(inks.value({0, 5})), qPrintable(inks.value({0, 5}).name()));
        QVERIFY2(IsRed(inks.value({0, 7})), qPrintable(inks.value({0, 7}).name()));
        QVERIFY2(IsGreen(inks.value({1, 5})), qPrintable(inks.value({1, 5}).name()));
        QVERIFY2(IsGreen(inks.value({1, 7})), qPrintable(inks.value({1, 7}).name()));
        // The plain columns in the desktop's own text colour: black, or the dark scheme's light grey.
        QCOMPARE(inks.value({1, 1}), dark ? QColor(0xe0, 0xe0, 0xe0) : QColor(0, 0, 0));
    }

    void alarmRows_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void alarmRows() {
        QFETCH(bool, dark);
        CAlarmRows view;
        CListCtrl& list = view.GetListCtrl();
        Fill(list, Desktop(dark),
             {{u"LOW"_s, u"10.00"_s, u"9.00"_s, u"-1.00"_s},
              {u"HIGH"_s, u"10.00"_s, u"12.00"_s, u"+2.00"_s},
              {u"NONE"_s, u"10.00"_s, u"10.00"_s, u"0.00"_s}},
             4);
        const QImage img = Shot(list);
        CheckCells(list, img);
        if (QTest::currentTestFailed())
            return;
        QRect row;
        list.GetItemRect(0, &row, LVIR_BOUNDS);
        // Measured in column 1, at the 90 pixels Fill gives it, and below for row 1 in the same
        // way.
        const QColor low =
            Background(img, QRect(list.header()->sectionViewportPosition(1), row.top(), 90, row.height()));
        list.GetItemRect(1, &row, LVIR_BOUNDS);
        const QColor high =
            Background(img, QRect(list.header()->sectionViewportPosition(1), row.top(), 90, row.height()));
        if (!dark) {
            // The stored colours as they are on a light list.
            QCOMPARE(low, QColor(255, 128, 128));
            QCOMPARE(high, QColor(128, 255, 128));
        } else {
            // Dark shades of the same colours under the light text.
            QVERIFY2(IsRed(low) && Luminance(low) < 0.2, qPrintable(low.name()));
            // The bound only makes sure that the shade is dark; that the text reads on it was
            // checked cell by cell above.
            QVERIFY2(IsGreen(high) && Luminance(high) < 0.2, qPrintable(high.name()));
        }
    }

    void summaryRows_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void summaryRows() {
        QFETCH(bool, dark);
        CListCtrl list;
        CRowPainter painter(CRowPainter::kSummary);
        list.SetOwner(&painter);
        // The third row must be exactly the nine underscores that CheckCells skips; any other
        // length would be measured as text.
        Fill(list, Desktop(dark),
             {{u"IBM"_s, u"$ -12.50"_s},
              {u"Total"_s, u"$ 5.00"_s},
              {u"_________"_s, u"_________"_s},
              {u"Cash"_s, u"0"_s}},
             2);
        const QImage img = Shot(list);
        const auto inks = CheckCells(list, img);
        if (QTest::currentTestFailed())
            return;
        // The sign picks the colour, also in the Total row: -12.50 is red and 5.00 green. The 0 of
        // Cash is checked for contrast alone.
        QVERIFY2(IsRed(inks.value({0, 1})), qPrintable(inks.value({0, 1}).name()));
        QVERIFY2(IsGreen(inks.value({1, 1})), qPrintable(inks.value({1, 1}).name()));
    }
};

// Widgets are shown and grabbed here, so the test needs the application object that this macro
// creates.
QTEST_MAIN(TestListContrast)
#include "test_listcontrast.moc"
