#pragma once
// A printed portfolio: its title, a table of the list's columns with one line
// per holding (the heading repeated on every page), then the totals (label and
// amount). Painted page by page; the caller says how to start a new page.

#include <QRect>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QPainter;

class CPrintout {
public:
    QString m_strTitle;
    QStringList m_headings;
    std::vector<int> m_alignRight; // per column: 1 right-aligned
    std::vector<QStringList> m_rows;
    std::vector<std::pair<QString, QString>> m_totals;

    // Paints on painter within page; newPage starts the next page (false: stop).
    // Returns the number of pages painted.
    int Paint(QPainter& painter, const QRect& page, const std::function<bool()>& newPage) const;
};
