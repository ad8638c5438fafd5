#pragma once
// The column header of a report list. A title wider than its section is shown
// from its first letter and ends in "...", whatever the column's alignment (a
// right-aligned title would otherwise lose its beginning), and the sort column
// can show its direction.

#include <QHeaderView>

class CListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CListHeader(QWidget* parent = nullptr);

    // The narrowest section that shows title whole, also while it carries the
    // sort indicator.
    int WidthFor(const QString& title) const;
    // The text a section shows for its title at its present width, and its alignment.
    QString ShownTitle(int logicalIndex, Qt::Alignment* alignment = nullptr) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    // Qt's size of a section for its title, remembered per title, font and style: Qt measures
    // every title again each time the header's size hint is asked anew (a column added, a list
    // resized), and every list of a kind has the same titles.
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    // The room the style leaves for the title in a section of width pixels.
    int LabelRoom(int width, bool sortIndicator) const;
};
