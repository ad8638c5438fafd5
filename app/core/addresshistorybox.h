#pragma once
// The address box of the main window: its list is the address history, Enter
// in its edit field or a choice from its list opens the address in the
// built-in browser, and every address the browser visits is shown and kept.

#include "addresshistory.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CProfile;
class QComboBox;

class CAddressBox : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void(const QString& address)>;

    // box: an editable combo box; open: the built-in browser's open.
    CAddressBox(QComboBox* box, Opener open, QObject* parent = nullptr);

    // At frame creation: the history from the store into the list.
    void Load(const CProfile& profile);
    // When the frame closes: the list back into the store.
    void Save(CProfile& profile) const;
    // WM_ADDRESS_VISITED: shown in the edit field, appended once to the list.
    void OnAddressVisited(const QString& address);

    const CAddressHistory& History() const { return m_history; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEnter();
    void OnChosen(int index);
    void SyncList();

    QPointer<QComboBox> m_pBox;
    // The box and its field, for the event filter's comparisons only; its list
    // as a plain widget, which it still is while the box goes.
    const QObject* m_pWatchedBox;
    const QObject* m_pWatchedEdit;
    QPointer<QWidget> m_pList;
    Opener m_open;
    CAddressHistory m_history;
    bool m_bFromField = false; // the edit field is being left or confirmed
};
