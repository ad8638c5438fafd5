#pragma once
// The row of period buttons (1M ... All) the Performance window and the ticker chart share; one is
// always checked.

#include "periods.h"

#include <QWidget>

class QButtonGroup;
class QAbstractButton;

class CPeriodBar : public QWidget {
    Q_OBJECT
public:
    explicit CPeriodBar(Period initial, QWidget* parent = nullptr);
    Period Current() const { return m_current; }
    void SetCurrent(Period period); // without the signal
    QAbstractButton* Button(Period period) const;

signals:
    void PeriodChosen(Period period);

private:
    QButtonGroup* m_pGroup;
    Period m_current;
};
