#pragma once
// The figures that answer "how am I doing?": both views' time- and money-weighted returns side by
// side (the yearly rates only for periods over a year), the benchmark's return and the same money in
// it, volatility and the largest drawdown. Each value is a button: clicking it (or Enter on it) asks
// for its explanation.

#include "analysis.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QToolButton;

class CMarketFigures : public QWidget {
    Q_OBJECT
public:
    explicit CMarketFigures(QWidget* parent = nullptr);
    void SetAnalysis(const PerformanceAnalysis& analysis);
    // The value shown for an explain key ("portfolio.ttwror"), null when not shown.
    QToolButton* Value(const QString& key) const;
    // Every caption and value as shown, for the CSV export: {group, caption, key, value}.
    QList<QStringList> Rows() const;

signals:
    void ExplainRequested(const QString& key);

private:
    struct Cell {
        QString group;
        QString caption;
        QString key;
        QLabel* label;
        QToolButton* value;
    };
    QList<Cell> m_cells;
};
