#include "periodbar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

CPeriodBar::CPeriodBar(Period initial, QWidget* parent)
    : QWidget(parent), m_pGroup(new QButtonGroup(this)), m_current(initial) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(QStringLiteral("Period:"), this);
    layout->addWidget(label);
    for (Period p : kPeriods) {
        auto* b = new QToolButton(this);
        b->setText(PeriodLabel(p));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::StrongFocus); // reachable with Tab, chosen with Space
        b->setToolTip(QStringLiteral("The figures and charts for %1").arg(PeriodLabel(p)));
        m_pGroup->addButton(b, int(p));
        layout->addWidget(b);
    }
    layout->addStretch();
    m_pGroup->setExclusive(true);
    SetCurrent(initial);
    connect(m_pGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (Period(id) == m_current)
            return;
        m_current = Period(id);
        emit PeriodChosen(m_current);
    });
}

void CPeriodBar::SetCurrent(Period period) {
    m_current = period;
    if (QAbstractButton* b = m_pGroup->button(int(period)))
        b->setChecked(true);
}

QAbstractButton* CPeriodBar::Button(Period period) const {
    return m_pGroup->button(int(period));
}
