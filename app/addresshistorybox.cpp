#include "addresshistorybox.h"

#include <QComboBox>
#include <QLineEdit>

CAddressBox::CAddressBox(QComboBox* box, Opener open, QObject* parent)
    : QObject(parent), m_pBox(box), m_open(std::move(open)) {
    m_pBox->setEditable(true);
    m_pBox->setInsertPolicy(QComboBox::NoInsert);
    // The box opens what is typed exactly; no completion rewrites it.
    m_pBox->setCompleter(nullptr);
    connect(m_pBox->lineEdit(), &QLineEdit::returnPressed, this, &CAddressBox::OnEnter);
    connect(m_pBox, &QComboBox::activated, this, &CAddressBox::OnChosen);
}

void CAddressBox::Load(const CProfile& profile) {
    m_history.Load(profile);
    SyncList();
    m_pBox->setEditText(QString());
}

void CAddressBox::Save(CProfile& profile) const {
    m_history.Save(profile);
}

void CAddressBox::OnAddressVisited(const QString& address) {
    if (address.isEmpty())
        return;
    if (m_history.Add(address))
        SyncList();
    m_pBox->setEditText(address);
}

void CAddressBox::SyncList() {
    const QString text = m_pBox->currentText();
    const QSignalBlocker block(m_pBox);
    m_pBox->clear();
    m_pBox->addItems(m_history.Addresses());
    m_pBox->setCurrentIndex(-1);
    m_pBox->setEditText(text);
}

void CAddressBox::OnEnter() {
    const QString text = m_pBox->lineEdit()->text();
    // Text equal to an item comes as a choice of that item (OnChosen).
    if (text.isEmpty() || !m_open || m_pBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    m_open(text);
}

void CAddressBox::OnChosen(int index) {
    if (index < 0 || index >= m_pBox->count() || !m_open)
        return;
    // An Enter in the edit field that matches an item arrives here too.
    m_open(m_pBox->itemText(index).left(CAddressHistory::kMaxAddressChars));
}
