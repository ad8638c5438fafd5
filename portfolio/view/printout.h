#pragma once
// A printed portfolio: its title, a table of the list's columns with one line
// per holding (the heading repeated on every page), then the totals (label and
// amount). Painted page by page; the caller says how to start a new page.

#include <QFont>
#include <QRect>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

class CPrintout {
public:
    QString m_strTitle;
    QStringList m_headings;
    std::vector<int> m_alignRight; // per column: 1 right-aligned
    std::vector<QStringList> m_rows;
    std::vector<std::pair<QString, QString>> m_totals;

    // Where everything goes across the page. Each column is as wide as its
    // widest text (heading or value) with a little room on both sides, and the
    // room left over is shared out; when the columns are wider than the page
    // together, the type gets smaller until every column fits.
    struct Layout {
        QFont body;
        QFont bold;
        QFont title;
        int line = 0;                  // height of one line
        int pad = 0;                   // room on each side of a cell's text
        std::vector<QRect> cells;      // per column: left and width (top and height 0)
        QRect totalLabel, totalAmount; // left and width of the totals' two parts
    };
    Layout MakeLayout(QPaintDevice* device, const QRect& page, const QFont& base) const;

    // Paints on painter within page; newPage starts the next page (false: stop).
    // Returns the number of pages painted.
    int Paint(QPainter& painter, const QRect& page, const std::function<bool()>& newPage) const;
};

// The name a printout goes by (the print job, and the file a print to file
// proposes, the extension put in place of the file's): the document file's
// name without its folder, or the title with the characters a file name
// cannot hold made blanks.
QString PrintDocumentName(const QString& path, const QString& title);
