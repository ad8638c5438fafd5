#include "addresshistorybox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

CAddressBox::CAddressBox(QComboBox* box, Opener open, QObject* parent)
    : QObject(parent), m_pBox(box), m_pWatchedBox(box), m_pWatchedEdit(nullptr), m_open(std::move(open)) {
    m_pBox->setEditable(true);
    m_pBox->setInsertPolicy(QComboBox::NoInsert);
    // The box opens what is typed exactly; no completion rewrites it.
    m_pBox->setCompleter(nullptr);
    connect(m_pBox->lineEdit(), &QLineEdit::returnPressed, this, &CAddressBox::OnEnter);
    connect(m_pBox, &QComboBox::activated, this, &CAddressBox::OnChosen);
    // The box also picks the item matching typed text when the field is left
    // or Enter is pressed; only a choice from the list opens an item. The box
    // gets the keys and the focus first and hands them to its field.
    m_pBox->installEventFilter(this);
    m_pBox->lineEdit()->installEventFilter(this);
    m_pWatchedEdit = m_pBox->lineEdit();
    m_pList = m_pBox->view();
}

bool CAddressBox::eventFilter(QObject* watched, QEvent* event) {
    const bool enter =
        event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    // The focus going to the box's own list is not leaving the field. The box
    // may be on its way out here (it loses the focus as it goes): it is only
    // compared, and its parts are reached through guarded pointers.
    const bool left = event->type() == QEvent::FocusOut && !(m_pList && m_pList->isVisible()) &&
                      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if ((watched == m_pWatchedBox || watched == m_pWatchedEdit) && (enter || left)) {
        m_bFromField = true;
        // Whatever the field's handling does happens before the next turn of the loop.
        QTimer::singleShot(0, this, [this] { m_bFromField = false; });
    }
    return QObject::eventFilter(watched, event);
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
    if (!text.isEmpty() && m_open)
        m_open(text);
}

void CAddressBox::OnChosen(int index) {
    if (m_bFromField || index < 0 || index >= m_pBox->count() || !m_open)
        return;
    m_open(m_pBox->itemText(index).left(CAddressHistory::kMaxAddressChars));
}
